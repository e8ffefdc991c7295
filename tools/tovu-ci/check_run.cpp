#include "check_run.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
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

// The results as workers finish them, each slot filled once, and taken out
// by the thread that passes them on in order. A worker is let ahead of that
// thread by at most `window` files, so that the results held stay few and a
// run that is stopped stops soon after.
//
// Each wake-up costs a context switch, which on small files costs more than
// the file itself: a worker that reaches the end of the window sleeps until
// half of it has drained, so that workers are woken once per many files and
// not all of them at every file; the thread that passes results on is woken
// once per batch of results, not for every result put.
class ResultSlots {
 public:
  ResultSlots(size_t count, size_t window) : slots_(count), window_(window) {}

  // Waits until file `index` is inside the window; false once the run is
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

  void put(size_t index, CheckResult result) {
    bool awaited = false;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      slots_[index] = std::move(result);
      awaited = index == awaited_ || index == batchEnd_;
    }
    if (awaited) {
      filled_.notify_one();
    }
  }

  // Waits for file `index`. When it is not there yet, also for the file at
  // the end of a batch after it, whose result is then most likely there with
  // all before it: the passing thread is woken once per batch rather than
  // once per file.
  CheckResult take(size_t index) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!slots_[index].has_value()) {
      awaited_ = index;
      batchEnd_ = std::min(index + kBatch, slots_.size()) - 1;
      filled_.wait(lock, [&] {
        return slots_[index].has_value() && (stopped_ || slots_[batchEnd_].has_value());
      });
      awaited_ = kNone;
      batchEnd_ = kNone;
    }
    return takeFilled(index, lock);
  }

  // No file is admitted after this.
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
  // Files per wake-up of the passing thread; far fewer than the window, so
  // that the batch is always inside it.
  static constexpr size_t kBatch = 32;

  CheckResult takeFilled(size_t index, std::unique_lock<std::mutex>& lock) {
    CheckResult result = std::move(*slots_[index]);
    slots_[index].reset();
    taken_ = index + 1;
    const bool wake = lowestWaiting_ < resumeLine();
    if (wake) {
      lowestWaiting_ = kNone;  // the workers still short of room say so again
    }
    lock.unlock();
    if (wake) {
      room_.notify_all();
    }
    return result;
  }

  // A worker that waits is let on once its file is inside the first half of
  // the window.
  size_t resumeLine() const { return taken_ + window_ - window_ / 2; }

  std::vector<std::optional<CheckResult>> slots_;
  size_t window_;
  size_t taken_ = 0;
  size_t awaited_ = kNone;        // the slot the passing thread waits for
  size_t batchEnd_ = kNone;       // and the end of the batch it waits for
  size_t lowestWaiting_ = kNone;  // the lowest file a sleeping worker waits with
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

void checkInOrder(const std::vector<WalkedFile>& files, unsigned jobs, const CheckSink& sink,
                  const BeforeRead& beforeRead) {
  const size_t wanted = std::min<size_t>(std::max(1U, jobs), files.size());
  ResultSlots slots(files.size(), kFilesAheadPerJob * std::max<size_t>(wanted, 1));
  std::atomic<size_t> next{0};
  MemoryBudget budget(kCheckMemoryBudget);
  // Each thread reads into a buffer of its own, which it keeps for every
  // file it takes.
  const auto work = [&] {
    FileReader reader(beforeRead, &budget);
    for (size_t i = next++; i < files.size() && slots.admit(i); i = next++) {
      slots.put(i, checkOne(files[i], reader));
    }
  };
  // One job is this thread alone. With more, this thread only passes the
  // results on: checking files as well, it would keep the workers waiting
  // for room while it does. A system without threads to give gets one job.
  Workers workers;
  while (wanted > 1 && workers.count() < wanted && workers.start(work)) {
  }
  if (workers.count() == 0) {
    FileReader reader(beforeRead, &budget);
    for (size_t i = 0; i < files.size() && sink(i, checkOne(files[i], reader)); ++i) {
    }
    return;
  }
  for (size_t i = 0; i < files.size(); ++i) {
    if (!sink(i, slots.take(i))) {
      slots.stop();
      return;  // the workers finish the files they hold and are joined
    }
  }
}

}  // namespace tovu_tool
