// The memory that the jobs of a `check` run may hold at once for the files
// they check, shared by all of them, so that many jobs over large images do
// not add up to more than one machine has to give.
#ifndef TOVU_TOOL_MEMORY_BUDGET_H
#define TOVU_TOOL_MEMORY_BUDGET_H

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
  std::mutex mutex_;
  std::condition_variable given_;
  uint64_t left_;
  uint64_t whole_;
};

}  // namespace tovu_tool

#endif
