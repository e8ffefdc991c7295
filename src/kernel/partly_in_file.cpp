#include "kernel/partly_in_file.h"

#include <variant>

namespace tovu_kernel {

namespace {

// Made off the path of a whole section, with the reader's facts of it.
[[gnu::cold]] void addNote(TOVUELF* elf, KernelSection section, tovu_reason::Notes& notes) {
  const tovu_reason::SectionLookup found = tovu_elf::lookUpSection(elf, kernelSectionName(section));
  if (const auto* inFile = std::get_if<tovu_reason::SectionInFile>(&found)) {
    notes.add(tovu_reason::KernelSectionPartlyInFile{section, *inFile});
  }
}

}  // namespace

void notePartlyInFile(TOVUELF* elf, KernelSection section, TOVUELFSection view,
                      tovu_reason::Notes& notes) {
  if (view.size < tovuELFGetSectionSize_ci(elf, kernelSectionName(section))) {
    addNote(elf, section, notes);
  }
}

}  // namespace tovu_kernel
