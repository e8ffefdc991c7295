// The section table of a loaded image as the library reads it, with what
// the library does with each section.
#ifndef TOVU_TOOL_SECTION_TABLE_H
#define TOVU_TOOL_SECTION_TABLE_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/kernel_sections.h"
#include "reason/section_facts.h"
#include "tovu_elf/elf.h"

namespace tovu_tool {

struct SectionRow {
  size_t index = 0;
  std::string name;  // raw bytes from the image
  uint32_t type = 0;
  std::string typeName;  // as readelf names it on the image's machine
  uint64_t flags = 0;
  std::string flagLetters;  // as readelf shows them for the image's machine and OS ABI
  uint64_t offset = 0;
  uint64_t size = 0;    // sh_size
  uint64_t inFile = 0;  // the bytes that lie in the file: below size when the image cuts it
  // What the reader read of the row's header: which fields the file holds
  // (a header the image cuts holds only its first bytes).
  tovu_reason::SectionInFile read = {};
  std::optional<tovu_kernel::KernelUse> kernelUse;  // empty: kernel creation does not look
  std::string_view debugMember;                     // the image-object member a debug section fills
};

// Every entry in table order. Lookups by name take the first section of a
// name, so only that one is marked as used.
std::vector<SectionRow> sectionTable(const tovu_elf::ELF& elf);

// The flag letters readelf (binutils 2.40) shows for the flags on the
// machine (e_machine) and OS ABI (e_ident[EI_OSABI]): "WA", "AX", "MS", ...,
// "l" for SHF_X86_64_LARGE on x86-64, "y" for SHF_ARM_PURECODE on ARM.
std::string sectionFlagLetters(uint64_t flags, uint16_t machine, uint8_t osAbi);
// "copied", "read", "size".
const char* kernelUseName(tovu_kernel::KernelUse use);

}  // namespace tovu_tool

#endif
