#include "kernel/local_block.h"

#include "kernel/size_limit.h"

namespace tovu_kernel {

namespace {

using tovu_reason::Reason;

// Callers keep value at most kLargestSize, so this cannot wrap.
uint64_t alignUp(uint64_t value, uint64_t alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

bool partsFit(uint64_t first, uint64_t second, uint64_t third) {
  return first <= kLargestSize && second <= kLargestSize && third <= kLargestSize;
}

}  // namespace

uint64_t localBlockBytes(uint64_t dataSize, uint64_t mapDataSize, uint64_t mapRodataSize) {
  // The last part stays unpadded: sizes 5, 12 and 3 give 8 + 16 + 3 = 27.
  return alignUp(dataSize, 8) + alignUp(mapDataSize, 8) + mapRodataSize;
}

uint64_t localMemBytes(uint32_t localSize, uint64_t bssSize, uint64_t heapSize) {
  // With localSize 27, bss 10 and heap 5, 27 rounds to 28, 38 to 48, and 53 to 56.
  return alignUp(alignUp(bssSize + alignUp(localSize, 4), 16) + heapSize, 4);
}

tovu_reason::Outcome<LocalBlockLayout> layOutLocalBlock(uint64_t dataSize, uint64_t mapDataSize,
                                                        uint64_t mapRodataSize) {
  if (!partsFit(dataSize, mapDataSize, mapRodataSize) ||
      localBlockBytes(dataSize, mapDataSize, mapRodataSize) > kLargestSize) {
    return Reason(tovu_reason::KernelLocalBlockTooLarge{dataSize, mapDataSize, mapRodataSize});
  }
  const uint64_t size = localBlockBytes(dataSize, mapDataSize, mapRodataSize);
  const uint64_t mapDataOffset = alignUp(dataSize, 8);
  const uint64_t mapRodataOffset = mapDataOffset + alignUp(mapDataSize, 8);
  return LocalBlockLayout{static_cast<uint32_t>(mapDataOffset),
                          static_cast<uint32_t>(mapRodataOffset), static_cast<uint32_t>(size)};
}

tovu_reason::Outcome<uint32_t> localMemSize(uint32_t localSize, uint64_t bssSize,
                                            uint64_t heapSize) {
  // Every term only adds, so a part above the limit already decides; with
  // the parts bounded, the 64-bit sums cannot wrap.
  if (!partsFit(localSize, bssSize, heapSize) ||
      localMemBytes(localSize, bssSize, heapSize) > kLargestSize) {
    return Reason(tovu_reason::KernelLocalMemTooLarge{localSize, bssSize, heapSize});
  }
  return static_cast<uint32_t>(localMemBytes(localSize, bssSize, heapSize));
}

}  // namespace tovu_kernel
