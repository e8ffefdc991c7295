#include "jobs/check_run.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "jobs/brief_lock.h"

namespace tovu_tool {
namespace {

CheckResult checkOne(const WalkedFile& file, FileReader& reader) {
  CheckResult result;
  if (!file.error.empty()) {
    result.readError = file.error;
    return result;
  }
  try {
    const ReadFile read = reader.read(file.path, file.seen);
    if (!read.ok()) {
      result.readError = read.error;
    } else {
      result = checkResultOf(createKernel(read.bytes), read.bytes);
    }
  } catch (...) {
    // Only memory exhaustion gets here; the run goes on.
    result = CheckResult();
    result.verdict = ImageVerdict::kOutOfMemory;
  }
  reader.finish();
  return result;
}

// Indexes from `first` up to, not including, `end`.
struct IndexRange {
  size_t first = 0;
  size_t end = 0;
};

// How many indexes a thread claims at once: one while an index takes long,
// so that the threads share slow files evenly, and more while they are
// quick, so that the threads take the lock they share once per several
// small files and not at each.
class ClaimSize {
 public:
  size_t wanted() const { return wanted_; }

  // The last claim, of `count` indexes, took `time`.
  void took(size_t count, std::chrono::steady_clock::duration time) {
    wanted_ = time < kQuick * static_cast<int>(count) ? std::min(wanted_ * 2, kMostAtOnce) : 1;
  }

 private:
  static constexpr std::chrono::microseconds kQuick{50};
  static constexpr size_t kMostAtOnce = 8;
  size_t wanted_ = 1;
};

// Which indexes are known, which the threads of a run have finished, each
// marked once, and which are passed on. Indexes become known while the run
// goes on (found), and the threads claim them in order, a few at a time
// while they are quick (ClaimSize). Whichever thread finds the lowest index
// not yet passed on done passes it on, and every done index after it, one
// thread at a time: no thread waits only to pass results on, and none is
// woken to do it. A thread is let ahead of the results passed on by at most
// `window` indexes, so that the results held stay few and a run that is
// stopped stops soon after. The mutex also hands each result from the
// thread that made it to the one that passes it on.
//
// Each wake-up costs a context switch, which on small files costs more than
// the file itself: a thread that reaches the end of the window sleeps until
// half of it has drained, one that waits for indexes to be found sleeps
// until a batch of them is, so that threads are woken once per many files and
// not all of them at every file.
class ResultSlots {
 public:
  using Pass = std::function<bool(size_t index)>;

  ResultSlots(size_t window, const Pass& pass) : window_(window), pass_(pass) {}

  // Indexes below `count` are known; false once the run is stopped.
  bool found(size_t count) {
    bool wake = false;
    {
      const std::unique_lock<std::mutex> lock = lockBriefHeld(mutex_);
      if (stopped_) {
        return false;
      }
      known_ = count;
      done_.resize(count, false);
      wake = waitingForIndexes_ != 0 && known_ >= next_ + kBatch;
    }
    if (wake) {
      wake_.notify_all();
    }
    return true;
  }

  // No index is found after this.
  void complete() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      complete_ = true;
    }
    wake_.notify_all();
  }

  // Marks the indexes of `finished` done and passes on what is ready, then
  // claims up to `wanted` next indexes, waiting until there is one known and
  // inside the window; false once the run is stopped, or complete with every
  // index claimed.
  bool finishAndClaim(IndexRange finished, size_t wanted, IndexRange& claimed) {
    std::unique_lock<std::mutex> lock = lockBriefHeld(mutex_);
    if (finished.first != finished.end) {
      for (size_t index = finished.first; index < finished.end; ++index) {
        done_[index] = true;
      }
      passReady(lock);
    }
    bool waitedForRoom = false;
    for (;;) {
      if (stopped_) {
        return false;
      }
      if (next_ >= known_) {
        if (complete_) {
          return false;
        }
        ++waitingForIndexes_;
        wake_.wait(lock);
        --waitingForIndexes_;
        continue;
      }
      const size_t limit = waitedForRoom ? resumeLine() : passed_ + window_;
      if (next_ < limit) {
        claimed.first = next_;
        claimed.end = std::min({next_ + wanted, known_, limit});
        next_ = claimed.end;
        return true;
      }
      lowestWaiting_ = std::min(lowestWaiting_, next_);
      waitedForRoom = true;
      wake_.wait(lock);
    }
  }

  // No index is claimed or passed on after this.
  void stop() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stopped_ = true;
    }
    wake_.notify_all();
  }

  // What a pass threw, once every thread is done.
  std::exception_ptr failure() const { return failure_; }

 private:
  // Indexes per wake-up; far fewer than the window, so that the batch is
  // always inside it.
  static constexpr size_t kBatch = 32;

  // Passes on the done indexes from the lowest not yet passed on, unless
  // another thread is doing so; that thread looks again for each index, this
  // one included, before it stops. The lock is let go once for a run of
  // done indexes, at most a batch of them, so that the threads short of room
  // hear of it soon.
  void passReady(std::unique_lock<std::mutex>& lock) {
    if (passing_) {
      return;
    }
    passing_ = true;
    while (!stopped_ && passed_ < known_ && done_[passed_]) {
      size_t end = passed_ + 1;
      while (end < known_ && end < passed_ + kBatch && done_[end]) {
        ++end;
      }
      size_t index = passed_;
      lock.unlock();
      bool more = true;
      std::exception_ptr failure;
      for (; more && index < end; ++index) {
        try {
          more = pass_(index);
        } catch (...) {
          failure = std::current_exception();
          more = false;
        }
      }
      relockBriefHeld(lock);
      passed_ = index;
      if (!more) {
        failure_ = failure;
        stopped_ = true;
        wake_.notify_all();
      } else if (lowestWaiting_ < resumeLine()) {
        lowestWaiting_ = kNone;  // the threads still short of room say so again
        wake_.notify_all();
      }
    }
    passing_ = false;
  }

  // A thread that waits is let on once its index is inside the first half of
  // the window.
  size_t resumeLine() const { return passed_ + window_ - window_ / 2; }

  std::mutex mutex_;
  std::condition_variable wake_;  // the threads wait on it for indexes or room
  std::vector<bool> done_;
  size_t window_;
  const Pass& pass_;
  size_t known_ = 0;
  bool complete_ = false;
  size_t next_ = 0;    // the next index to claim
  size_t passed_ = 0;  // the indexes below it are passed on
  bool passing_ = false;
  static constexpr size_t kNone = SIZE_MAX;  // no thread waits for room
  size_t lowestWaiting_ = kNone;             // the lowest index a thread waits for room with
  size_t waitingForIndexes_ = 0;             // threads that wait for indexes to be found
  bool stopped_ = false;
  std::exception_ptr failure_;
};

// A thread just started is queued on the core of the thread that starts it
// when the kernel finds that core light enough to share, as it does for a
// process that has only just begun: the new thread then waits for the time
// slice of its starter to end, a few milliseconds of a run over small files
// that takes fifty. Moved off that core once, it starts at once where the
// process may run, and is then let run anywhere again. Where the system
// gives no way to do this, the thread starts as the kernel places it.
// Reduced case: a program that starts one thread from main and stamps the
// clock before the start and at the thread's first line; on Linux 7.3 on
// two cores the gap is 1 to 5 ms as started and 0.2 ms moved.
void startElsewhere(std::thread& thread) {
#if defined(__GLIBC__)
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  const int here = ::sched_getcpu();
  if (here < 0 || ::sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
    return;
  }
  cpu_set_t elsewhere = allowed;
  CPU_CLR(static_cast<size_t>(here), &elsewhere);
  if (CPU_COUNT(&elsewhere) != 0 &&
      ::pthread_setaffinity_np(thread.native_handle(), sizeof elsewhere, &elsewhere) == 0) {
    ::pthread_setaffinity_np(thread.native_handle(), sizeof allowed, &allowed);
  }
#else
  static_cast<void>(thread);
#endif
}

// Joins the workers on every way out, so none outlives what it works on.
class Workers {
 public:
  Workers() = default;
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;
  ~Workers() { join(); }
  void join() {
    for (std::thread& thread : threads_) {
      thread.join();
    }
    threads_.clear();
  }
  // False when the system has no thread to give.
  template <typename Work>
  bool start(Work work) {
    try {
      threads_.emplace_back(work);
      startElsewhere(threads_.back());
      return true;
    } catch (const std::system_error&) {
      return false;
    }
  }
  size_t count() const { return threads_.size(); }

 private:
  std::vector<std::thread> threads_;
};

}  // namespace

unsigned defaultJobs() {
  // The cores this process may run on (taskset, a container's CPU set),
  // which can be fewer than the machine has.
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (::sched_getaffinity(0, sizeof cores, &cores) == 0) {
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&cores)));
  }
  return std::max(1U, std::thread::hardware_concurrency());
}

void runInOrder(size_t count, unsigned jobs, const WorkOfThread& workOfThread,
                const std::function<bool(size_t index)>& pass) {
  runWhileFound([count](const Found& found) { found(count); }, jobs, workOfThread, pass);
}

void runWhileFound(const std::function<void(const Found& found)>& search, unsigned jobs,
                   const WorkOfThread& workOfThread,
                   const std::function<bool(size_t index)>& pass) {
  const size_t wanted = std::max(1U, jobs);
  ResultSlots slots(kFilesAheadPerJob * wanted, pass);
  // Claims, works and passes on until the run is complete or stopped.
  const auto work = [&](const IndexWork& indexWork) {
    ClaimSize size;
    IndexRange claimed;
    while (slots.finishAndClaim(claimed, size.wanted(), claimed)) {
      const auto start = std::chrono::steady_clock::now();
      for (size_t index = claimed.first; index < claimed.end; ++index) {
        indexWork(index);
      }
      size.took(claimed.end - claimed.first, std::chrono::steady_clock::now() - start);
    }
  };
  const auto worker = [&] { work(workOfThread()); };
  // This thread searches, then works as well: a run of N jobs has N threads.
  // The other threads are started once there are indexes for them. One job,
  // a first find of one index, or a system without threads to give leave
  // this thread alone, which then works on each index as it is found.
  Workers workers;
  bool startFailed = false;
  std::optional<bool> alone;  // decided at the first find
  std::optional<IndexWork> ownWork;
  size_t passed = 0;
  const auto workAlone = [&](size_t count) {
    for (; passed < count; ++passed) {
      if (!ownWork) {
        ownWork = workOfThread();
      }
      (*ownWork)(passed);
      if (!pass(passed)) {
        return false;
      }
    }
    return true;
  };
  try {
    search([&](size_t count) {
      if (count == 0) {
        return true;
      }
      if (!alone) {
        alone = wanted == 1 || count == 1;
      }
      while (!*alone && !startFailed && workers.count() + 1 < std::min(wanted, count)) {
        startFailed = !workers.start(worker);
        alone = workers.count() == 0;
      }
      return *alone ? workAlone(count) : slots.found(count);
    });
    if (alone.has_value() && !*alone) {
      slots.complete();
      work(workOfThread());
    }
  } catch (...) {
    // The workers are stopped before they are joined, or the join would
    // wait for indexes or room that never come.
    slots.stop();
    throw;
  }
  workers.join();
  if (slots.failure()) {
    std::rethrow_exception(slots.failure());
  }
}

namespace {

// Checks the files that `search` hands to its taker while the search goes
// on; returns what the search returns, the entries it skipped.
size_t checkFound(const std::function<size_t(const FileTaker& take)>& search, unsigned jobs,
                  const CheckSink& sink, const BeforeRead& beforeRead) {
  MemoryBudget budget(kCheckMemoryBudget);
  size_t skipped = 0;
  // Each thread reads into a buffer of its own, which it keeps for every
  // file it takes.
  resultsWhileFound<WalkedFile, CheckResult>(
      [&](const FileTaker& take) { skipped = search(take); }, jobs,
      [&] { return std::make_shared<FileReader>(beforeRead, &budget); },
      [](const WalkedFile& file, FileReader& reader) { return checkOne(file, reader); }, sink);
  return skipped;
}

}  // namespace

void checkInOrder(const std::vector<WalkedFile>& files, unsigned jobs, const CheckSink& sink,
                  const BeforeRead& beforeRead) {
  const auto listed = [&](const FileTaker& take) {
    for (const WalkedFile& file : files) {
      if (!take(WalkedFile(file))) {
        break;
      }
    }
    return size_t{0};
  };
  checkFound(listed, jobs, sink, beforeRead);
}

size_t checkWalkInOrder(const std::vector<std::string>& paths, unsigned jobs, const CheckSink& sink,
                        const BeforeRead& beforeRead) {
  return checkFound([&](const FileTaker& take) { return walkFiles(paths, take); }, jobs, sink,
                    beforeRead);
}

}  // namespace tovu_tool
