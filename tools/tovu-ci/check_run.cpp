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
      return result;
    }
    return checkImage(read.bytes);
  } catch (...) {
    // Only memory exhaustion while reading gets here; the run goes on.
    result.readError = "cannot read: out of memory";
    return result;
  }
}

// The results as workers finish them, each slot filled once, and taken out
// by the thread that passes them on in order. A worker is let ahead of that
// thread by at most `window` files, so that the results held stay few and a
// run that is stopped stops soon after.
class ResultSlots {
 public:
  ResultSlots(size_t count, size_t window) : slots_(count), window_(window) {}

  // Waits until file `index` is inside the window; false once the run is
  // stopped.
  bool admit(size_t index) {
    std::unique_lock<std::mutex> lock(mutex_);
    room_.wait(lock, [&] { return stopped_ || index < taken_ + window_; });
    return !stopped_;
  }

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
    taken_ = index + 1;
    lock.unlock();
    room_.notify_all();
    return result;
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
  std::vector<std::optional<CheckResult>> slots_;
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

void checkInOrder(const std::vector<WalkedFile>& files, unsigned jobs, const CheckSink& sink,
                  const BeforeRead& beforeRead) {
  const size_t wanted = std::min<size_t>(std::max(1U, jobs), files.size());
  ResultSlots slots(files.size(), kFilesAheadPerJob * std::max<size_t>(wanted, 1));
  std::atomic<size_t> next{0};
  // Each worker reads into a buffer of its own, which it keeps for every
  // file it takes.
  const auto work = [&] {
    FileReader reader(beforeRead);
    for (size_t i = next++; i < files.size() && slots.admit(i); i = next++) {
      slots.put(i, checkOne(files[i], reader));
    }
  };
  Workers workers;
  while (workers.count() < wanted && workers.start(work)) {
  }
  if (workers.count() == 0) {
    // No thread to be had: each file is checked here and passed on.
    FileReader reader(beforeRead);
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
