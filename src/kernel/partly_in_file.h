// The note of a section kernel creation copies or reads whose file holds
// fewer bytes than its sh_size: the kernel gets those there are.
#ifndef TOVU_KERNEL_PARTLY_IN_FILE_H
#define TOVU_KERNEL_PARTLY_IN_FILE_H

#include "kernel/kernel_sections.h"
#include "reason/reason.h"
#include "tovu_elf/elf_handle.h"

namespace tovu_kernel {

// Adds the note to `notes` when `view`, the bytes tovuELFGetSection_ci gave
// of `section`, is shorter than its sh_size.
void notePartlyInFile(TOVUELF* elf, KernelSection section, TOVUELFSection view,
                      tovu_reason::Notes& notes);

}  // namespace tovu_kernel

#endif  // TOVU_KERNEL_PARTLY_IN_FILE_H
