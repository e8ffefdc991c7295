// The memory that the jobs of a `check` run may hold at once for the files
// they check, shared by all of them, so that many jobs over large images do
// not add up to more than one machine has to give.
#ifndef TOVU_TOOL_MEMORY_BUDGET_H
#define TOVU_TOOL_MEMORY_BUDGET_H

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace tovu_tool {

// The share of a file of `size` bytes: the reader's copy of it, kernel
// creation's copy of the image, and its copies of the sections it keeps,
// which together are at most the image's size.
constexpr uint64_t memoryShareOf(uint64_t size) { return 3 * size; }

class MemoryBudget {
 public:
  explicit MemoryBudget(uint64_t bytes) : left_(bytes), whole_(bytes) {}

  // Waits until `bytes` fit into what the other jobs leave. A share larger
  // than the whole budget is given once no other job holds any, so that
  // every file is checked, alone.
  void take(uint64_t bytes);
  void give(uint64_t bytes);

 private:
  // Takes `bytes` if they fit, without waiting. Jobs over small files take
  // and give their shares thousands of times a second, so a share that fits
  // takes no lock; only a job that has to wait does.
  bool tryTake(uint64_t bytes);
  bool fits(uint64_t bytes, uint64_t left) const { return bytes <= left || left == whole_; }

  std::mutex mutex_;  // held by the jobs that wait and by those that wake them
  std::condition_variable given_;
  std::atomic<uint64_t> left_;
  std::atomic<unsigned> waiting_{0};
  const uint64_t whole_;
};

}  // namespace tovu_tool

#endif
