#include "check_run.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace tovu_tool {
namespace {

// How far the jobs may run ahead of the results passed on, per job. Waking a
// thread that waits for room costs more than checking a small file, so the
// window is wide enough that a worker sleeps once per many files; the results
// it holds are a line of text each.
constexpr size_t kFilesAheadPerJob = 128;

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
      result = checkImage(read.bytes);
    }
  } catch (...) {
    // Only memory exhaustion while reading gets here; the run goes on.
    result.readError = "cannot read: out of memory";
  }
  reader.finish();
  return result;
}

// Which indexes are known, which the workers have finished, each marked
// once, and taken in order by the thread that passes them on. Indexes become
// known while the run goes on (found), and the workers claim them in order.
// A worker is let ahead of the passing thread by at most `window` indexes,
// so that the results held stay few and a run that is stopped stops soon
// after. The mutex also hands each index to the worker that claims it, and
// each result from that worker to the thread that passes it on.
//
// Each wake-up costs a context switch, which on small files costs more than
// the file itself: a worker that reaches the end of the window sleeps until
// half of it has drained, one that waits for indexes to be found sleeps
// until a batch of them is, so that workers are woken once per many files
// and not all of them at every file; the thread that passes results on is
// woken once per batch of results, not for every result put.
class ResultSlots {
 public:
  explicit ResultSlots(size_t window) : window_(window) {}

  // Indexes below `count` are known.
  void found(size_t count) {
    bool wake = false;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      known_ = count;
      done_.resize(count, false);
      wake = waitingForIndexes_ != 0 && known_ >= next_ + kBatch;
    }
    if (wake) {
      wake_.notify_all();
    }
  }

  // No index is found after this.
  void complete() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      complete_ = true;
    }
    wake_.notify_all();
  }

  size_t known() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return known_;
  }

  // Marks `finished` done (unless it is kNone) and claims the next index for
  // the worker, waiting until it is known and inside the window; false once
  // the run is stopped, or complete with every index claimed.
  bool finishAndClaim(size_t finished, size_t& index) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (finished != kNone) {
      done_[finished] = true;
      if (finished == awaited_ || finished == batchEnd_) {
        filled_.notify_one();
      }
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
      if (next_ < (waitedForRoom ? resumeLine() : taken_ + window_)) {
        index = next_++;
        return true;
      }
      lowestWaiting_ = std::min(lowestWaiting_, next_);
      waitedForRoom = true;
      wake_.wait(lock);
    }
  }

  // Takes index `index` if it is done, without waiting.
  bool tryTake(size_t index) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (index >= known_ || !done_[index]) {
      return false;
    }
    takeDone(index, lock);
    return true;
  }

  // Waits until index `index`, which is known, is done. When it is not yet,
  // also for the index at the end of a batch after it, which is then most
  // likely done with all before it: the passing thread is woken once per
  // batch rather than once per index.
  void take(size_t index) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!done_[index]) {
      awaited_ = index;
      batchEnd_ = std::min(index + kBatch, known_) - 1;
      filled_.wait(lock, [&] { return done_[index] && (stopped_ || done_[batchEnd_]); });
      awaited_ = kNone;
      batchEnd_ = kNone;
    }
    takeDone(index, lock);
  }

  // No index is claimed after this.
  void stop() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stopped_ = true;
    }
    wake_.notify_all();
  }

  static constexpr size_t kNone = SIZE_MAX;

 private:
  std::mutex mutex_;
  std::condition_variable filled_;  // the passing thread waits on it
  std::condition_variable wake_;    // the workers wait on it
  // Indexes per wake-up; far fewer than the window, so that the batch is
  // always inside it.
  static constexpr size_t kBatch = 32;

  void takeDone(size_t index, std::unique_lock<std::mutex>& lock) {
    taken_ = index + 1;
    const bool wake = lowestWaiting_ < resumeLine();
    if (wake) {
      lowestWaiting_ = kNone;  // the workers still short of room say so again
    }
    lock.unlock();
    if (wake) {
      wake_.notify_all();
    }
  }

  // A worker that waits is let on once its index is inside the first half of
  // the window.
  size_t resumeLine() const { return taken_ + window_ - window_ / 2; }

  std::vector<bool> done_;
  size_t window_;
  size_t known_ = 0;
  bool complete_ = false;
  size_t next_ = 0;  // the next index to claim
  size_t taken_ = 0;
  size_t awaited_ = kNone;        // the slot the passing thread waits for
  size_t batchEnd_ = kNone;       // and the end of the batch it waits for
  size_t lowestWaiting_ = kNone;  // the lowest index a worker waits for room with
  size_t waitingForIndexes_ = 0;  // workers that wait for indexes to be found
  bool stopped_ = false;
};

// Joins the workers on every way out, so none outlives what it works on.
class Workers {
 public:
  Workers() = default;
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;
  ~Workers() {
    for (std::thread& thread : threads_) {
      thread.join();
    }
  }
  // False when the system has no thread to give.
  template <typename Work>
  bool start(Work work) {
    try {
      threads_.emplace_back(work);
      return true;
    } catch (const std::system_error&) {
      return false;
    }
  }
  size_t count() const { return threads_.size(); }

 private:
  std::vector<std::thread> threads_;
};

// The files of a run with their results, as they are found. Each stays where
// it is while more are added, so that a worker checks one while the search
// adds more.
// Files found per telling of a search.
constexpr size_t kFoundPerTelling = 32;

class FoundFiles {
 public:
  struct Entry {
    WalkedFile file;
    std::optional<CheckResult> result;
  };

  // Adds the files and empties `more`; the count of files found.
  size_t add(std::vector<WalkedFile>& more) {
    const std::lock_guard<std::mutex> lock(mutex_);
    for (WalkedFile& file : more) {
      entries_.push_back({std::move(file), std::nullopt});
    }
    more.clear();
    return entries_.size();
  }

  Entry& at(size_t index) {
    const std::lock_guard<std::mutex> lock(mutex_);
    return entries_[index];
  }

 private:
  std::mutex mutex_;
  std::deque<Entry> entries_;  // adding leaves the entries where they are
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
  ResultSlots slots(kFilesAheadPerJob * wanted);
  const auto worker = [&] {
    const IndexWork work = workOfThread();
    size_t index = ResultSlots::kNone;
    for (size_t finished = ResultSlots::kNone; slots.finishAndClaim(finished, index);
         finished = index) {
      work(index);
    }
  };
  // One job is this thread alone. With more, this thread searches and passes
  // the results on: working as well, it would keep the workers waiting for
  // room while it does. Each worker is started once there is an index for
  // it. A system without threads to give gets one job.
  Workers workers;
  bool threadless = wanted == 1;
  bool startFailed = false;
  const auto startWorkers = [&](size_t count) {
    while (!threadless && !startFailed && workers.count() < std::min(wanted, count)) {
      startFailed = !workers.start(worker);
    }
    threadless = workers.count() == 0;
  };
  std::optional<IndexWork> ownWork;
  size_t passed = 0;
  bool stopped = false;
  const auto passOwn = [&](size_t count) {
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
  // The results ready so far; false once pass stops the run.
  const auto passReady = [&] {
    while (passed < slots.known() && slots.tryTake(passed)) {
      if (!pass(passed++)) {
        return false;
      }
    }
    return true;
  };
  try {
    search([&](size_t count) {
      if (stopped || count == 0) {
        return !stopped;
      }
      startWorkers(count);
      if (threadless) {
        stopped = !passOwn(count);
      } else {
        slots.found(count);
        stopped = !passReady();
      }
      return !stopped;
    });
    slots.complete();
    const size_t known = slots.known();
    for (; !stopped && passed < known; ++passed) {
      slots.take(passed);
      stopped = !pass(passed);
    }
  } catch (...) {
    // The workers are stopped before they are joined, or the join would
    // wait for room that never comes.
    slots.stop();
    throw;
  }
  // The workers finish the indexes they hold and are joined.
  slots.stop();
}

namespace {

// Checks the files that `search` hands to its taker while the search goes
// on; returns what the search returns, the entries it skipped.
size_t checkFound(const std::function<size_t(const FileTaker& take)>& search, unsigned jobs,
                  const CheckSink& sink, const BeforeRead& beforeRead) {
  MemoryBudget budget(kCheckMemoryBudget);
  FoundFiles files;
  // Each thread reads into a buffer of its own, which it keeps for every
  // file it takes.
  const auto workOfThread = [&]() -> IndexWork {
    auto reader = std::make_shared<FileReader>(beforeRead, &budget);
    return [&, reader](size_t index) {
      FoundFiles::Entry& entry = files.at(index);
      entry.result = checkOne(entry.file, *reader);
    };
  };
  size_t skipped = 0;
  // The files found are told in batches: each telling takes the locks that
  // the workers take for every file.
  const auto searchFiles = [&](const Found& found) {
    std::vector<WalkedFile> batch;
    skipped = search([&](WalkedFile&& file) {
      batch.push_back(std::move(file));
      return batch.size() < kFoundPerTelling || found(files.add(batch));
    });
    if (!batch.empty()) {
      found(files.add(batch));
    }
  };
  runWhileFound(searchFiles, jobs, workOfThread, [&](size_t index) {
    FoundFiles::Entry& entry = files.at(index);
    const CheckResult result = std::move(*entry.result);
    entry.result.reset();
    return sink(index, entry.file, result);
  });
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
