// Why a stack section has no bytes for kernel creation, read from the
// section table once the lookup by name has failed.
#ifndef TOVU_KERNEL_STACK_SECTION_CAUSE_H
#define TOVU_KERNEL_STACK_SECTION_CAUSE_H

#include <cstdint>

#include "kernel/stack_size.h"
#include "reason/reason.h"
#include "tovu_elf/elf_reader.h"

namespace tovu_kernel {

// kKernelStackSectionMissing for `core`'s section, with the cause the table
// shows and its facts. `headerSize` is the sh_size the lookup gave.
tovu_reason::Reason stackSectionMissing(const tovu_elf::ElfReader& reader, StackCore core,
                                        uint64_t headerSize);

}  // namespace tovu_kernel

#endif  // TOVU_KERNEL_STACK_SECTION_CAUSE_H
