#include "image/section_table.h"

#include <array>
#include <set>
#include <string_view>

#include "reason_text/reason_text.h"
#include "reason_text/section_type_names.h"
#include "tovu_elf/debug_sections.h"
#include "yarro_lib/io/mem_reader.h"

namespace tovu_tool {
namespace {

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

// The flags readelf names on every machine.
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

// A processor's flag that readelf names on that processor alone.
struct MachineFlag {
  uint16_t machine;
  uint64_t bit;
  char letter;
};

constexpr uint16_t kEmPpc = 20;
constexpr uint16_t kEmArm = 40;
constexpr uint16_t kEmX86_64 = 62;
constexpr uint16_t kEmL1om = 180;
constexpr uint16_t kEmK1om = 181;

// SHF_X86_64_LARGE (also on the two machines that share x86-64's
// numbers), SHF_ARM_PURECODE and SHF_PPC_VLE.
constexpr std::array<MachineFlag, 5> kMachineFlags = {{
    {kEmX86_64, 0x10000000, 'l'},
    {kEmL1om, 0x10000000, 'l'},
    {kEmK1om, 0x10000000, 'l'},
    {kEmArm, 0x20000000, 'y'},
    {kEmPpc, 0x10000000, 'v'},
}};

// SHF_GNU_RETAIN, on the GNU and FreeBSD ABIs; SHF_GNU_MBIND on those and
// on no ABI (ELFOSABI_NONE), which older GNU tools left in the header.
constexpr uint64_t kGnuRetain = 0x00200000;
constexpr uint64_t kGnuMbind = 0x01000000;
constexpr uint8_t kOsAbiNone = 0;
constexpr uint8_t kOsAbiGnu = 3;
constexpr uint8_t kOsAbiFreeBsd = 9;

constexpr uint64_t kOsFlags = 0x0ff00000;
constexpr uint64_t kProcessorFlags = 0xf0000000;

// The OS ABI byte of e_ident, 0 when the image is too short to hold it.
uint8_t osAbiOf(tovu_elf::ByteSpan image) {
  constexpr uint64_t kOsAbiOffset = 7;
  yarro_lib::io::MemReader reader(image.data(), image.size());
  reader.skip(kOsAbiOffset);
  uint8_t osAbi = 0;
  return reader.read(&osAbi, 1) == 1 ? osAbi : 0;
}

bool namesGnuFlags(uint8_t osAbi) { return osAbi == kOsAbiGnu || osAbi == kOsAbiFreeBsd; }

// The letter of one flag bit. An 'o' or a 'p' stands for the whole range of
// the OS or the processor and takes the range's other bits with it, and
// every bit above the lowest 32 as well: readelf clears them with a 32-bit
// mask. Null for a bit readelf marks 'x'.
char letterOf(uint64_t bit, uint16_t machine, uint8_t osAbi, uint64_t& rest) {
  for (const FlagLetter& flag : kFlagLetters) {
    if (flag.bit == bit) {
      return flag.letter;
    }
  }
  for (const MachineFlag& flag : kMachineFlags) {
    if (flag.machine == machine && flag.bit == bit) {
      return flag.letter;
    }
  }
  if ((bit & kOsFlags) != 0) {
    if (bit == kGnuRetain && namesGnuFlags(osAbi)) {
      return 'R';
    }
    if (bit == kGnuMbind && (namesGnuFlags(osAbi) || osAbi == kOsAbiNone)) {
      return 'D';
    }
    rest &= ~kOsFlags & 0xffffffff;
    return 'o';
  }
  if ((bit & kProcessorFlags) != 0) {
    rest &= ~kProcessorFlags & 0xffffffff;
    return 'p';
  }
  return 'x';
}

}  // namespace

std::vector<SectionRow> sectionTable(const tovu_elf::ELF& elf) {
  std::vector<SectionRow> rows;
  std::set<std::string> seen;
  const tovu_elf::ElfReader& reader = *elf.reader;
  const uint8_t osAbi = osAbiOf(reader.image());
  for (size_t i = 0; i < reader.sectionCount(); ++i) {
    const tovu_elf::SectionHeader header = reader.sectionHeader(i);
    SectionRow row;
    row.index = i;
    row.name = std::string(reader.sectionName(i));
    row.type = header.type;
    row.typeName = tovu_reason::sectionTypeName(reader.header().machine, header.type);
    row.flags = header.flags;
    row.flagLetters = sectionFlagLetters(header.flags, reader.header().machine, osAbi);
    row.offset = header.offset;
    row.size = header.size;
    row.inFile = reader.sectionContents(i).size();
    row.read = reader.sectionInFile(i);
    if (seen.insert(row.name).second) {
      markUse(row);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string sectionFlagLetters(uint64_t flags, uint16_t machine, uint8_t osAbi) {
  std::string letters;
  // Lowest bit first, as readelf goes.
  for (uint64_t rest = flags; rest != 0;) {
    const uint64_t bit = rest & (~rest + 1);
    rest &= ~bit;
    letters += letterOf(bit, machine, osAbi, rest);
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
