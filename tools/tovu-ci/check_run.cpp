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

// The results as workers finish them, each slot filled once, and taken out
// by the thread that passes them on in order.
class ResultSlots {
 public:
  explicit ResultSlots(size_t count) : slots_(count) {}

  void put(size_t index, CheckResult result) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      slots_[index] = std::move(result);
    }
    filled_.notify_one();
  }

  CheckResult take(size_t index) {
    std::unique_lock<std::mutex> lock(mutex_);
    filled_.wait(lock, [&] { return slots_[index].has_value(); });
    CheckResult result = std::move(*slots_[index]);
    slots_[index].reset();
    return result;
  }

 private:
  std::mutex mutex_;
  std::condition_variable filled_;
  std::vector<std::optional<CheckResult>> slots_;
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

void checkInOrder(const std::vector<WalkedFile>& files, unsigned jobs, const CheckSink& sink) {
  ResultSlots slots(files.size());
  std::atomic<size_t> next{0};
  const auto work = [&] {
    for (size_t i = next++; i < files.size(); i = next++) {
      slots.put(i, checkOne(files[i]));
    }
  };
  {
    Workers workers;
    const size_t wanted = std::min<size_t>(std::max(1U, jobs), files.size());
    while (workers.count() < wanted && workers.start(work)) {
    }
    if (workers.count() == 0) {
      work();  // no thread to be had: check them here, then pass them on
    }
    for (size_t i = 0; i < files.size(); ++i) {
      sink(i, slots.take(i));
    }
  }
}

}  // namespace tovu_tool
