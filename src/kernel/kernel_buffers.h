// The blocks kernel creation copies out of the image: the instruction
// buffer, the constant pool and the local data block.
#ifndef TOVU_KERNEL_KERNEL_BUFFERS_H
#define TOVU_KERNEL_KERNEL_BUFFERS_H

#include <cstdint>

#include "kernel/kernel_sections.h"
#include "reason/reason.h"
#include "tovu_ci_compiler.h"

namespace tovu_kernel {

// At least one byte, so that null always means the allocator failed and an
// empty section still gives a valid pointer, whatever malloc(0) does.
void* allocateBytes(uint64_t size);

// A block from allocateBytes and the bytes it holds.
struct CopiedBlock {
  void* data;
  uint32_t size;
};

// Copies a section into a new block; an absent section gives an empty one.
// A section with fewer bytes in the file than its sh_size gives those it
// has, and a note in `notes`.
tovu_reason::Outcome<CopiedBlock> copySection(TOVUELF* elf, KernelSection section,
                                              tovu_reason::Notes& notes);

// Builds the local data block into the binary record and returns the device
// memory it needs with ".bss" and ".heap"; sizes that would not fit 32 bits
// are refused before anything is reserved, rather than wrapped to a size the
// device would overrun. Its sections note their missing bytes as
// copySection does.
tovu_reason::Outcome<uint32_t> buildLocalBlock(TOVUELF* elf, ciLinkOutBinary& binary,
                                               tovu_reason::Notes& notes);

}  // namespace tovu_kernel

#endif  // TOVU_KERNEL_KERNEL_BUFFERS_H
