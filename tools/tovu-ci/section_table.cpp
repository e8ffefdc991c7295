/*
 * Builds one row per section from an ELF reader, and turns flag words and kernel uses into short
 * text. sectionTable walks the sections in index order, copies what the reader returns and has
 * markUse look names up in the kernel and debug tables.
 */
#include "section_table.h"

#include <array>
#include <set>
#include <string_view>

#include "reason_text/reason_text.h"
#include "reason_text/section_type_names.h"
#include "tovu_elf/debug_sections.h"

namespace tovu_tool {
namespace {

// Compares whole names. The two lookups are independent, so a row may get both a kernel use and a
// debug member; a name in neither table leaves the row as it was.
void markUse(SectionRow& row) {
  for (const tovu_kernel::KernelSectionEntry& entry : tovu_kernel::kKernelSections) {
    if (row.name == entry.name) {
      row.kernelUse = entry.use;
    }
  }
  for (const tovu_elf::DebugSection& entry : tovu_elf::kDebugSections) {
    if (row.name == entry.name) {
      row.debugMember = entry.member;
    }
  }
}

struct FlagLetter {
  uint64_t bit;
  char letter;
};

// Letters come out in the order of this table: flags 0x6 give "AX".
constexpr std::array<FlagLetter, 12> kFlagLetters = {{
    {0x1, 'W'},
    {0x2, 'A'},
    {0x4, 'X'},
    {0x10, 'M'},
    {0x20, 'S'},
    {0x40, 'I'},
    {0x80, 'L'},
    {0x100, 'O'},
    {0x200, 'G'},
    {0x400, 'T'},
    {0x800, 'C'},
    {0x80000000, 'E'},
}};

constexpr uint64_t kOsFlags = 0x0ff00000;
// Leaves 0x70000000. The top bit has its own letter, E, and would otherwise add a "p" as well.
constexpr uint64_t kProcessorFlags = 0xf0000000 & ~uint64_t{0x80000000};

}  // namespace

std::vector<SectionRow> sectionTable(const tovu_elf::ELF& elf) {
  std::vector<SectionRow> rows;
  std::set<std::string> seen;
  // The reader is dereferenced unchecked, so the caller must pass an ELF that has one.
  const tovu_elf::ElfReader& reader = *elf.reader;
  for (size_t i = 0; i < reader.sectionCount(); ++i) {
    const tovu_elf::SectionHeader header = reader.sectionHeader(i);
    SectionRow row;
    row.index = i;
    row.name = std::string(reader.sectionName(i));
    row.type = header.type;
    row.typeName = tovu_reason::sectionTypeName(reader.header().machine, header.type);
    row.flags = header.flags;
    row.offset = header.offset;
    row.size = header.size;
    // The length of the contents the reader returns, kept apart from the size the header states.
    row.inFile = reader.sectionContents(i).size();
    row.read = reader.sectionInFile(i);
    // insert reports true for a new name only, so of several sections with one name the lowest
    // index alone is marked.
    if (seen.insert(row.name).second) {
      markUse(row);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string sectionFlagLetters(uint64_t flags) {
  std::string letters;
  // Gains each table bit in the loop, so it is complete only at the last test. Bit 0x8 is in
  // neither range nor the table: 0x8 gives "x", and 0x100008 gives "ox".
  uint64_t known = kOsFlags | kProcessorFlags;
  for (const FlagLetter& flag : kFlagLetters) {
    known |= flag.bit;
    if ((flags & flag.bit) != 0) {
      letters += flag.letter;
    }
  }
  if ((flags & kOsFlags) != 0) {
    letters += 'o';
  }
  if ((flags & kProcessorFlags) != 0) {
    letters += 'p';
  }
  if ((flags & ~known) != 0) {
    letters += 'x';
  }
  return letters;
}

const char* kernelUseName(tovu_kernel::KernelUse use) {
  switch (use) {
    case tovu_kernel::KernelUse::kCopied:
      return "copied";
    case tovu_kernel::KernelUse::kRead:
      return "read";
    case tovu_kernel::KernelUse::kSize:
      return "size";
  }
  return "";
}

}  // namespace tovu_tool
