#include "check_run.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace tovu_tool {
namespace {

// How far each worker may run ahead of the results passed on.
constexpr size_t kFilesAheadPerJob = 16;

CheckResult checkOne(const WalkedFile& file) {
  if (!file.error.empty()) {
    CheckResult result;
    result.readError = file.error;
    return result;
  }
  try {
    return checkImage(file.path);
  } catch (...) {
    // Only memory exhaustion while reading gets here; the run goes on.
    CheckResult result;
    result.readError = "cannot read: out of memory";
    return result;
  }
}

// Which results the workers have finished, each marked once, and taken in
// order by the thread that passes them on. A worker is let ahead of that
// thread by at most `window` indexes, so that the results held stay few and
// a run that is stopped stops soon after. The mutex also hands each result
// from the worker that made it to the thread that passes it on.
class ResultSlots {
 public:
  ResultSlots(size_t count, size_t window) : done_(count, false), window_(window) {}

  // Waits until index `index` is inside the window; false once the run is
  // stopped.
  bool admit(size_t index) {
    std::unique_lock<std::mutex> lock(mutex_);
    room_.wait(lock, [&] { return stopped_ || index < taken_ + window_; });
    return !stopped_;
  }

  void markDone(size_t index) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      done_[index] = true;
    }
    filled_.notify_one();
  }

  // Waits until the result of `index` is done.
  void take(size_t index) {
    std::unique_lock<std::mutex> lock(mutex_);
    filled_.wait(lock, [&] { return static_cast<bool>(done_[index]); });
    taken_ = index + 1;
    lock.unlock();
    room_.notify_all();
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
  std::vector<bool> done_;
  size_t window_;
  size_t taken_ = 0;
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

void runInOrder(size_t count, unsigned jobs, const std::function<void(size_t index)>& work,
                const std::function<bool(size_t index)>& pass) {
  const size_t wanted = std::min<size_t>(std::max(1U, jobs), count);
  ResultSlots slots(count, kFilesAheadPerJob * std::max<size_t>(wanted, 1));
  std::atomic<size_t> next{0};
  const auto worker = [&] {
    for (size_t i = next++; i < count && slots.admit(i); i = next++) {
      work(i);
      slots.markDone(i);
    }
  };
  Workers workers;
  while (workers.count() < wanted && workers.start(worker)) {
  }
  if (workers.count() == 0) {
    // No thread to be had: each index is worked here and passed on.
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

void checkInOrder(const std::vector<WalkedFile>& files, unsigned jobs, const CheckSink& sink) {
  resultsInOrder<CheckResult>(
      files.size(), jobs, [&](size_t index) { return checkOne(files[index]); }, sink);
}

}  // namespace tovu_tool
