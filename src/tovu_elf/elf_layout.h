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

// Header values that name extended numbering: the real number stands in
// section 0 (sh_size for e_shnum 0, sh_link for e_shstrndx, sh_info for
// e_phnum).
constexpr uint16_t kShnXindex = 0xffff;
constexpr uint16_t kPnXnum = 0xffff;

constexpr uint32_t kShtNull = 0;
constexpr uint32_t kShtNobits = 8;

// The largest header of either class, and so the bytes a header read takes.
constexpr unsigned kMaxHeaderSize = 64;

// The bytes of a header of each class. Its fields follow one another in the
// order FileHeader and SectionHeader list them, the file header's after
// e_ident; addresses, offsets and sizes are 4 bytes wide in class 32 and 8
// in class 64. elfClass is 32 or 64.
constexpr unsigned fileHeaderSize(unsigned elfClass) { return elfClass == 32 ? 52 : 64; }
constexpr unsigned sectionHeaderSize(unsigned elfClass) { return elfClass == 32 ? 40 : 64; }

// Where each field of a section header ends, the fields in the order they
// lie in it: sh_name, sh_type, sh_flags, sh_addr, sh_offset, sh_size,
// sh_link, sh_info, sh_addralign, sh_entsize (tovu_reason::SectionField).
constexpr unsigned kSectionFieldCount = 10;
constexpr unsigned sectionFieldEnd(unsigned field, unsigned elfClass) {
  // The fields 4 bytes wide in both classes; the others are words.
  constexpr bool kFourBytes[kSectionFieldCount] = {true,  true, false, false, false,
                                                   false, true, true,  false, false};
  unsigned end = 0;
  for (unsigned i = 0; i <= field && i < kSectionFieldCount; ++i) {
    end += kFourBytes[i] || elfClass == 32 ? 4 : 8;
  }
  return end;
}
static_assert(sectionFieldEnd(kSectionFieldCount - 1, 32) == sectionHeaderSize(32) &&
                  sectionFieldEnd(kSectionFieldCount - 1, 64) == sectionHeaderSize(64),
              "the fields fill the header");

}  // namespace tovu_elf::layout

#endif  // TOVU_ELF_ELF_LAYOUT_H
