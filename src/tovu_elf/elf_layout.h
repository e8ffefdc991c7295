// Where the fields of the ELF headers lie, for both classes: the one place
// that names the offsets, so that the header decoding and the reasons given
// for a refusal cannot disagree about them.
#ifndef TOVU_ELF_ELF_LAYOUT_H
#define TOVU_ELF_ELF_LAYOUT_H

#include <cstdint>

namespace tovu_elf::layout {

// e_ident: the magic, then the class and byte-order bytes.
constexpr uint64_t kIdentSize = 16;
constexpr unsigned kIdentClass = 4;
constexpr unsigned kIdentData = 5;
constexpr uint8_t kMagic[4] = {0x7F, 'E', 'L', 'F'};
constexpr uint8_t kClass32 = 1;
constexpr uint8_t kClass64 = 2;
constexpr uint8_t kDataLittleEndian = 1;

constexpr uint32_t kShtNull = 0;
constexpr uint32_t kShtNobits = 8;

// The largest header of either class, and so the bytes a header read takes.
constexpr unsigned kMaxHeaderSize = 64;

// A field of a header: its offset from the header's start and its width in
// bytes (2, 4 or 8).
struct Field {
  unsigned offset;
  unsigned width;
};

struct FileHeaderLayout {
  unsigned size;
  Field type, machine, version, entry, phoff, shoff, flags, ehsize, phentsize, phnum, shentsize,
      shnum, shstrndx;
};

struct SectionHeaderLayout {
  unsigned size;
  Field name, type, flags, addr, offset, size_, link, info, addralign, entsize;
};

constexpr FileHeaderLayout kFileHeader32 = {52,      {16, 2}, {18, 2}, {20, 4}, {24, 4},
                                            {28, 4}, {32, 4}, {36, 4}, {40, 2}, {42, 2},
                                            {44, 2}, {46, 2}, {48, 2}, {50, 2}};
constexpr FileHeaderLayout kFileHeader64 = {64,      {16, 2}, {18, 2}, {20, 4}, {24, 8},
                                            {32, 8}, {40, 8}, {48, 4}, {52, 2}, {54, 2},
                                            {56, 2}, {58, 2}, {60, 2}, {62, 2}};

constexpr SectionHeaderLayout kSectionHeader32 = {
    40, {0, 4}, {4, 4}, {8, 4}, {12, 4}, {16, 4}, {20, 4}, {24, 4}, {28, 4}, {32, 4}, {36, 4}};
constexpr SectionHeaderLayout kSectionHeader64 = {
    64, {0, 4}, {4, 4}, {8, 8}, {16, 8}, {24, 8}, {32, 8}, {40, 4}, {44, 4}, {48, 8}, {56, 8}};

// elfClass is 32 or 64.
constexpr const FileHeaderLayout& fileHeaderLayout(unsigned elfClass) {
  return elfClass == 32 ? kFileHeader32 : kFileHeader64;
}
constexpr const SectionHeaderLayout& sectionHeaderLayout(unsigned elfClass) {
  return elfClass == 32 ? kSectionHeader32 : kSectionHeader64;
}

}  // namespace tovu_elf::layout

#endif  // TOVU_ELF_ELF_LAYOUT_H
