#include "check_run.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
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

// Which indexes the workers have finished, each marked once, and taken in
// order by the thread that passes them on. A worker is let ahead of that
// thread by at most `window` indexes, so that the results held stay few and
// a run that is stopped stops soon after. The mutex also hands each result
// from the worker that made it to the thread that passes it on.
//
// Each wake-up costs a context switch, which on small files costs more than
// the file itself: a worker that reaches the end of the window sleeps until
// half of it has drained, so that workers are woken once per many files and
// not all of them at every file; the thread that passes results on is woken
// once per batch of results, not for every result put.
class ResultSlots {
 public:
  ResultSlots(size_t count, size_t window) : done_(count, false), window_(window) {}

  // Waits until index `index` is inside the window; false once the run is
  // stopped.
  bool admit(size_t index) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (index < taken_ + window_) {
      return !stopped_;
    }
    while (!stopped_ && index >= resumeLine()) {
      lowestWaiting_ = std::min(lowestWaiting_, index);
      room_.wait(lock);
    }
    return !stopped_;
  }

  void markDone(size_t index) {
    bool awaited = false;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      done_[index] = true;
      awaited = index == awaited_ || index == batchEnd_;
    }
    if (awaited) {
      filled_.notify_one();
    }
  }

  // Waits until index `index` is done. When it is not yet, also for the
  // index at the end of a batch after it, which is then most likely done with
  // all before it: the passing thread is woken once per batch rather than
  // once per index.
  void take(size_t index) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!done_[index]) {
      awaited_ = index;
      batchEnd_ = std::min(index + kBatch, done_.size()) - 1;
      filled_.wait(lock, [&] { return done_[index] && (stopped_ || done_[batchEnd_]); });
      awaited_ = kNone;
      batchEnd_ = kNone;
    }
    takeDone(index, lock);
  }

  // No index is admitted after this.
  void stop() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stopped_ = true;
    }
    room_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable filled_;
  std::condition_variable room_;
  static constexpr size_t kNone = SIZE_MAX;
  // Indexes per wake-up of the passing thread; far fewer than the window, so
  // that the batch is always inside it.
  static constexpr size_t kBatch = 32;

  void takeDone(size_t index, std::unique_lock<std::mutex>& lock) {
    taken_ = index + 1;
    const bool wake = lowestWaiting_ < resumeLine();
    if (wake) {
      lowestWaiting_ = kNone;  // the workers still short of room say so again
    }
    lock.unlock();
    if (wake) {
      room_.notify_all();
    }
  }

  // A worker that waits is let on once its index is inside the first half of
  // the window.
  size_t resumeLine() const { return taken_ + window_ - window_ / 2; }

  std::vector<bool> done_;
  size_t window_;
  size_t taken_ = 0;
  size_t awaited_ = kNone;        // the slot the passing thread waits for
  size_t batchEnd_ = kNone;       // and the end of the batch it waits for
  size_t lowestWaiting_ = kNone;  // the lowest index a sleeping worker waits with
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
  const size_t wanted = std::min<size_t>(std::max(1U, jobs), count);
  ResultSlots slots(count, kFilesAheadPerJob * std::max<size_t>(wanted, 1));
  std::atomic<size_t> next{0};
  const auto worker = [&] {
    const IndexWork work = workOfThread();
    for (size_t i = next++; i < count && slots.admit(i); i = next++) {
      work(i);
      slots.markDone(i);
    }
  };
  // One job is this thread alone. With more, this thread only passes the
  // results on: working as well, it would keep the workers waiting for room
  // while it does. A system without threads to give gets one job.
  Workers workers;
  while (wanted > 1 && workers.count() < wanted && workers.start(worker)) {
  }
  if (workers.count() == 0) {
    const IndexWork work = workOfThread();
    for (size_t i = 0; i < count; ++i) {
      work(i);
      if (!pass(i)) {
        return;
      }
    }
    return;
  }
  for (size_t i = 0; i < count; ++i) {
    slots.take(i);
    bool more = false;
    try {
      more = pass(i);
    } catch (...) {
      // The workers are stopped before they are joined, or the join would
      // wait for room that never comes.
      slots.stop();
      throw;
    }
    if (!more) {
      slots.stop();
      return;  // the workers finish the indexes they hold and are joined
    }
  }
}

void checkInOrder(const std::vector<WalkedFile>& files, unsigned jobs, const CheckSink& sink,
                  const BeforeRead& beforeRead) {
  MemoryBudget budget(kCheckMemoryBudget);
  std::vector<std::optional<CheckResult>> results(files.size());
  // Each thread reads into a buffer of its own, which it keeps for every
  // file it takes.
  const auto workOfThread = [&]() -> IndexWork {
    auto reader = std::make_shared<FileReader>(beforeRead, &budget);
    return [&, reader](size_t index) { results[index] = checkOne(files[index], *reader); };
  };
  runInOrder(files.size(), jobs, workOfThread, [&](size_t index) {
    const CheckResult result = std::move(*results[index]);
    results[index].reset();
    return sink(index, result);
  });
}

}  // namespace tovu_tool
