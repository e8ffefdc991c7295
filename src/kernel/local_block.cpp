#include "kernel/local_block.h"

namespace tovu_kernel {

namespace {

constexpr uint64_t kLargestSize = 4294967295;

// Callers keep value at most kLargestSize, so this cannot wrap.
uint64_t alignUp(uint64_t value, uint64_t alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

}  // namespace

std::optional<LocalBlockLayout> layOutLocalBlock(uint64_t dataSize, uint64_t mapDataSize,
                                                 uint64_t mapRodataSize) {
  if (dataSize > kLargestSize || mapDataSize > kLargestSize || mapRodataSize > kLargestSize) {
    return std::nullopt;
  }
  const uint64_t mapDataOffset = alignUp(dataSize, 8);
  const uint64_t mapRodataOffset = mapDataOffset + alignUp(mapDataSize, 8);
  const uint64_t size = mapRodataOffset + mapRodataSize;
  if (size > kLargestSize) {
    return std::nullopt;
  }
  return LocalBlockLayout{static_cast<uint32_t>(mapDataOffset),
                          static_cast<uint32_t>(mapRodataOffset), static_cast<uint32_t>(size)};
}

std::optional<uint32_t> localMemSize(uint32_t localSize, uint64_t bssSize, uint64_t heapSize) {
  // Every term only adds, so a part above the limit already decides; with
  // the parts bounded, the 64-bit sums below cannot wrap.
  if (bssSize > kLargestSize || heapSize > kLargestSize) {
    return std::nullopt;
  }
  const uint64_t size = alignUp(alignUp(bssSize + alignUp(localSize, 4), 16) + heapSize, 4);
  if (size > kLargestSize) {
    return std::nullopt;
  }
  return static_cast<uint32_t>(size);
}

}  // namespace tovu_kernel
