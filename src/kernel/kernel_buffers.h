// The blocks kernel creation copies out of the image: the instruction
// buffer, the constant pool and the local data block.
#ifndef TOVU_KERNEL_KERNEL_BUFFERS_H
#define TOVU_KERNEL_KERNEL_BUFFERS_H

#include <cstdint>
#include <optional>

#include "kernel/kernel_report.h"
#include "tovu_ci_compiler.h"

namespace tovu_kernel {

// At least one byte, so that null always means the allocator failed and an
// empty section still gives a valid pointer, whatever malloc(0) does.
void* allocateBytes(uint64_t size);

// Copies a section into a new block, `size` its length; an absent section
// gives an empty one. False on a refusal, reported to `report`.
bool copySection(TOVUELF* elf, const char* name, void*& block, uint32_t& size,
                 const KernelReport& report);

// Builds the local data block into the binary record and returns the device
// memory it needs with ".bss" and ".heap"; empty on failure, including sizes
// that would not fit 32 bits (refused before anything is reserved, rather
// than wrapped to a size the device would overrun).
std::optional<uint32_t> buildLocalBlock(TOVUELF* elf, ciLinkOutBinary& binary,
                                        const KernelReport& report);

}  // namespace tovu_kernel

#endif  // TOVU_KERNEL_KERNEL_BUFFERS_H
