// A list that one thread appends to while other threads read the entries
// already made known to them, with no lock for the reads: entries never
// move once appended.
#ifndef TOVU_TOOL_GROWING_LIST_H
#define TOVU_TOOL_GROWING_LIST_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace tovu_tool {

// The entries lie in blocks that double in size, each allocated once: block
// b holds kFirstBlock << b entries. Appending fills the last block or adds
// the next one and touches nothing a reader reads, so a reader needs only
// to have learnt of an index from the appending thread through a lock that
// both take after the append and before the read.
template <typename T>
class GrowingList {
 public:
  // Appends at index size(); only one thread appends.
  void append(T&& value) {
    const Place place = placeOf(size_);
    if (place.offset == 0) {
      blocks_[place.block] = std::make_unique<T[]>(kFirstBlock << place.block);
    }
    blocks_[place.block][place.offset] = std::move(value);
    ++size_;
  }

  T& operator[](size_t index) {
    const Place place = placeOf(index);
    return blocks_[place.block][place.offset];
  }

  // On the appending thread.
  size_t size() const { return size_; }

 private:
  static constexpr size_t kFirstBlock = 64;

  struct Place {
    size_t block;
    size_t offset;
  };

  // Block b begins at index kFirstBlock * (2^b - 1).
  static Place placeOf(size_t index) {
    const uint64_t firsts = index / kFirstBlock + 1;
    const size_t block = 63 - static_cast<size_t>(__builtin_clzll(firsts));
    return {block, index - kFirstBlock * ((size_t{1} << block) - 1)};
  }

  std::array<std::unique_ptr<T[]>, 64> blocks_;
  size_t size_ = 0;
};

}  // namespace tovu_tool

#endif
