#include "section_table.h"

#include <array>
#include <set>
#include <string_view>

#include "section_type_names.h"

namespace tovu_tool {
namespace {

struct NamedUse {
  std::string_view name;
  KernelUse use;
};

// The sections kernel creation looks up, and how it uses each.
constexpr std::array<NamedUse, 12> kKernelSections = {{
    {".tovu.stack.rv", KernelUse::kRead},
    {".tovu.stack.vcu", KernelUse::kRead},
    {".tovu.stack.vpu", KernelUse::kRead},
    {".tovu.kernel.info", KernelUse::kRead},
    {".riscv.attributes", KernelUse::kRead},
    {".bss", KernelUse::kSize},
    {".heap", KernelUse::kSize},
    {".text", KernelUse::kCopied},
    {".rodata", KernelUse::kCopied},
    {".data", KernelUse::kCopied},
    {".tovu.map.data", KernelUse::kCopied},
    {".tovu.map.rodata", KernelUse::kCopied},
}};

struct DebugSection {
  std::string_view name;
  const char* member;
};

// The debug sections the image load decodes, with the member each fills.
constexpr std::array<DebugSection, 9> kDebugSections = {{
    {".tovu.dbg.id", "idInfo"},
    {".tovu.dbg.spill", "spillInfo"},
    {".tovu.dbg.swp", "swpInfo"},
    {".tovu.dbg.instr", "instrInfo"},
    {".tovu.dbg.latency", "latencyInfo"},
    {".tovu.dbg.cfg", "controlFlowGraph"},
    {".tovu.dbg.src", "srcInfo"},
    {".tovu.dbg.sym", "symbolInfo"},
    {".comment", "comment"},
}};

void markUse(SectionRow& row) {
  for (const NamedUse& entry : kKernelSections) {
    if (row.name == entry.name) {
      row.kernelUse = entry.use;
    }
  }
  for (const DebugSection& entry : kDebugSections) {
    if (row.name == entry.name) {
      row.debugMember = entry.member;
    }
  }
}

struct FlagLetter {
  uint64_t bit;
  char letter;
};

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
constexpr uint64_t kProcessorFlags = 0xf0000000 & ~uint64_t{0x80000000};

}  // namespace

std::vector<SectionRow> sectionTable(const tovu_elf::ELF& elf) {
  std::vector<SectionRow> rows;
  std::set<std::string> seen;
  const tovu_elf::ElfReader& reader = *elf.reader;
  for (size_t i = 0; i < reader.sectionCount(); ++i) {
    const tovu_elf::SectionHeader header = reader.sectionHeader(i);
    SectionRow row;
    row.index = i;
    row.name = std::string(reader.sectionName(i));
    row.type = header.type;
    row.typeName = sectionTypeName(reader.header().machine, header.type);
    row.flags = header.flags;
    row.offset = header.offset;
    row.size = header.size;
    row.inFile = reader.sectionContents(i).size();
    if (seen.insert(row.name).second) {
      markUse(row);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string sectionFlagLetters(uint64_t flags) {
  std::string letters;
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

const char* kernelUseName(KernelUse use) {
  switch (use) {
    case KernelUse::kCopied:
      return "copied";
    case KernelUse::kRead:
      return "read";
    case KernelUse::kSize:
      return "size";
    case KernelUse::kNone:
      break;
  }
  return "";
}

}  // namespace tovu_tool
