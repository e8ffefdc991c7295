/*
 * Shares one byte count among threads: take blocks until its share fits or nothing is held, and
 * give wakes the waiters.
 */
#include "memory_budget.h"

namespace tovu_tool {

void MemoryBudget::take(uint64_t bytes) {
  std::unique_lock<std::mutex> lock(mutex_);
  given_.wait(lock, [&] { return bytes <= left_ || left_ == whole_; });
  left_ -= bytes < left_ ? bytes : left_;
}

void MemoryBudget::give(uint64_t bytes) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // With a whole of 100, a take of 250 left 0, so giving 250 back must stop at 100. Comparing
    // with the difference keeps the sum from overflowing.
    left_ = bytes < whole_ - left_ ? left_ + bytes : whole_;
  }
  given_.notify_all();
}

}  // namespace tovu_tool
