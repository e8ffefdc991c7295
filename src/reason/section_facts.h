// What the container reader read of one section: its header's bytes in the
// file, its contents' bytes in the file, and why those are fewer than its
// sh_size. The reader states them where its rule applies; kernel creation's
// reasons and notes, the debug sections' reasons and the words take them
// from there.
#ifndef TOVU_REASON_SECTION_FACTS_H
#define TOVU_REASON_SECTION_FACTS_H

#include <cstdint>
#include <optional>
#include <variant>

namespace tovu_reason {

// Why the file holds fewer of a section's bytes than its sh_size, by the
// reader's rule: its type first, then its offset, then the end of the image.
enum class BytesShort : uint8_t {
  kNone,           // it holds them all
  kNobits,         // SHT_NOBITS: none are in the file
  kNullType,       // SHT_NULL: none
  kOffsetPastEnd,  // sh_offset is not below the image size: none
  kCutByEnd,       // the image ends after sh_offset, before sh_size bytes
};

// The fields of a section header, in the order they lie in it.
enum class SectionField : uint8_t {
  kName,
  kType,
  kFlags,
  kAddr,
  kOffset,
  kSize,
  kLink,
  kInfo,
  kAddralign,
  kEntsize,
};
struct SectionInFile {
  uint64_t headerAt;  // the header's offset in the image
  uint64_t offset;    // sh_offset
  uint64_t size;      // sh_size
  uint64_t inFile;    // the section's bytes in the file
  uint64_t imageSize;
  uint32_t index;
  uint32_t type;        // sh_type
  uint16_t machine;     // e_machine, which names a processor's own sh_type values
  uint8_t headerBytes;  // of the header in the file; the missing ones read as zero
  uint8_t headerSize;   // 40 or 64
  // The fields the file holds all the bytes of, one bit each in the order
  // of SectionField: the first ones, up to where the image cuts the header.
  // A field it holds only part of, or none of, reads with its missing bytes
  // as zero.
  uint16_t heldFields;
  BytesShort shortBy;

  bool headerCut() const { return headerBytes < headerSize; }
  bool holds(SectionField field) const {
    return ((heldFields >> static_cast<unsigned>(field)) & 1) != 0;
  }
};

// Why no section has a name, from the shape of the table first, since a
// table cut or read from one header holds entries the file does not show;
// then from the names.
namespace absence {

// e_shoff is not below the image size, so there is no table.
struct NoSectionTable {
  uint64_t shoff;
  uint64_t imageSize;
  uint16_t shnum;
  // e_shnum 0 names extended numbering, which the reader does not read:
  // section 0's sh_size, when the file holds its header at e_shoff, for the
  // words.
  std::optional<uint64_t> sectionZeroSize;
};
// e_shentsize is 0, so every entry reads the one header at e_shoff.
struct RepeatedHeader {
  uint16_t shnum;
  uint64_t shoff;
};
// The end of the image cuts the table.
struct TableCutShort {
  uint64_t entries;         // read
  uint32_t lastEntryBytes;  // of the last entry read in the file
  uint32_t entrySize;       // of a section header of the class: 40 or 64
  uint16_t shnum;
  uint64_t shoff;
  uint16_t shentsize;
  uint64_t imageSize;
};
// e_shstrndx is 0, so no section has a name.
struct NoNameTable {
  uint64_t sectionCount;
};
// The name table has no bytes in the file.
struct NameTableWithoutBytes {
  SectionInFile table;
};
// The table is whole and named, and no section has the name.
struct NotInTable {
  uint64_t sectionCount;
  uint16_t shstrndx;
  uint64_t namesInFile;  // the name table's bytes in the file
  uint64_t namesSize;    // its sh_size
};

}  // namespace absence

// What a lookup by name finds: the first section of the name, or why there
// is none.
using SectionLookup = std::variant<SectionInFile, absence::NoSectionTable, absence::RepeatedHeader,
                                   absence::TableCutShort, absence::NoNameTable,
                                   absence::NameTableWithoutBytes, absence::NotInTable>;

}  // namespace tovu_reason

#endif  // TOVU_REASON_SECTION_FACTS_H
