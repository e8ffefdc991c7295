#include "input/memory_budget.h"

#include <algorithm>

namespace tovu_tool {

bool MemoryBudget::tryTake(uint64_t bytes) {
  uint64_t left = left_.load();
  while (fits(bytes, left)) {
    if (left_.compare_exchange_weak(left, left - std::min(bytes, left))) {
      return true;
    }
  }
  return false;
}

void MemoryBudget::take(uint64_t bytes) {
  if (tryTake(bytes)) {
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  // Counted before it looks again, so that a give after that look sees it
  // waiting and wakes it.
  ++waiting_;
  given_.wait(lock, [&] { return tryTake(bytes); });
  --waiting_;
}

void MemoryBudget::give(uint64_t bytes) {
  uint64_t left = left_.load();
  while (!left_.compare_exchange_weak(left, bytes < whole_ - left ? left + bytes : whole_)) {
  }
  if (waiting_.load() != 0) {
    // A job that waits holds the mutex from its look until it sleeps.
    { const std::lock_guard<std::mutex> lock(mutex_); }
    given_.notify_all();
  }
}

}  // namespace tovu_tool
