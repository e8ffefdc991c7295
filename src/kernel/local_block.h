// The local data block: ".data", ".tovu.map.data" and ".tovu.map.rodata" laid
// out one after the other in one zero-filled block, each of the first two
// padded to a multiple of 8 bytes, and the device memory it needs together
// with ".bss" and ".heap".
#ifndef TOVU_KERNEL_LOCAL_BLOCK_H
#define TOVU_KERNEL_LOCAL_BLOCK_H

#include <cstdint>

#include "reason/reason.h"

namespace tovu_kernel {

struct LocalBlockLayout {
  uint32_t mapDataOffset;    // align8(size of ".data")
  uint32_t mapRodataOffset;  // mapDataOffset + align8(size of ".tovu.map.data")
  uint32_t size;             // mapRodataOffset + size of ".tovu.map.rodata"; not padded
};

// The block's size and the device memory it needs as 64-bit numbers, for
// parts of at most 32 bits each: what a refusal of a larger one reports.
uint64_t localBlockBytes(uint64_t dataSize, uint64_t mapDataSize, uint64_t mapRodataSize);
uint64_t localMemBytes(uint32_t localSize, uint64_t bssSize, uint64_t heapSize);

// kKernelLocalBlockTooLarge, with the three sizes, when the block would not
// fit the 32-bit size field.
tovu_reason::Outcome<LocalBlockLayout> layOutLocalBlock(uint64_t dataSize, uint64_t mapDataSize,
                                                        uint64_t mapRodataSize);

// align4(align16(bss + align4(localSize)) + heap), from the header sizes of
// ".bss" and ".heap". Those are 64-bit and need no contents in the image, so
// any value may come here; kKernelLocalMemTooLarge, with the three sizes,
// when the result would not fit 32 bits.
tovu_reason::Outcome<uint32_t> localMemSize(uint32_t localSize, uint64_t bssSize,
                                            uint64_t heapSize);

}  // namespace tovu_kernel

#endif  // TOVU_KERNEL_LOCAL_BLOCK_H
