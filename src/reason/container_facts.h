// The facts of the container reader's refusals and notes, each beside its
// code, its published name and its meaning.
#ifndef TOVU_REASON_CONTAINER_FACTS_H
#define TOVU_REASON_CONTAINER_FACTS_H

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "reason/code.h"

namespace tovu_reason {

// A header class the reader tried and dropped.
struct DroppedClass {
  unsigned elfClass = 0;  // 32 or 64
  bool tooShort = false;  // else the entry size did not fit the class
  uint16_t shentsize = 0;
};

// EI_DATA names neither byte order, so the fields are read big-endian: the
// reader reads little-endian only for EI_DATA 1.
constexpr bool namesNeitherOrder(uint8_t identData) { return identData != 1 && identData != 2; }

// The class a header was read with, and its byte order.
struct ClassReading {
  uint8_t identClass = 0;  // EI_CLASS
  unsigned elfClass = 0;   // 32 or 64
  uint8_t identData = 1;   // EI_DATA

  // EI_CLASS names neither class, so the class read is a guess.
  bool guessed() const { return identClass != 1 && identClass != 2; }
};

// How a refusal after the choice of a class read the header: with a guessed
// class, the candidate dropped before is the cause.
struct ClassChoice {
  ClassReading reading;
  std::optional<DroppedClass> droppedBefore;
};

struct ShorterThanIdent {
  static constexpr Code kCode = Code::kContainerShorterThanIdent;
  static constexpr Step kStep = Step::kImageLoad;
  static constexpr std::string_view kName = "container/shorter-than-ident";
  static constexpr std::string_view kMeaning = "the file is shorter than the 16 bytes of e_ident";
  uint64_t imageSize;
};

struct BadMagic {
  static constexpr Code kCode = Code::kContainerBadMagic;
  static constexpr Step kStep = Step::kImageLoad;
  static constexpr std::string_view kName = "container/bad-magic";
  static constexpr std::string_view kMeaning = "the file does not start with 7f 45 4c 46";
  std::array<uint8_t, 4> magic;  // e_ident's first four bytes
};

struct NoClassFits {
  static constexpr Code kCode = Code::kContainerNoClassFits;
  static constexpr Step kStep = Step::kImageLoad;
  static constexpr std::string_view kName = "container/no-class-fits";
  static constexpr std::string_view kMeaning =
      "neither a 32-bit nor a 64-bit reading of the header fits the file";
  uint8_t identClass;
  uint64_t imageSize;
  // Each candidate, in the order tried: one when EI_CLASS names a class.
  std::array<std::optional<DroppedClass>, 2> dropped;
  uint8_t identData = 1;  // EI_DATA, by which e_shentsize was read
};

struct PhoffOutsideImage {
  static constexpr Code kCode = Code::kContainerPhoffOutsideImage;
  static constexpr Step kStep = Step::kImageLoad;
  static constexpr std::string_view kName = "container/phoff-outside-image";
  static constexpr std::string_view kMeaning = "e_phoff is not below the image size";
  uint64_t phoff;
  uint64_t imageSize;
  ClassChoice choice;
};

// A header field that names extended numbering (e_shnum 0, e_shstrndx
// SHN_XINDEX, e_phnum PN_XNUM) keeps its own value: the reader does not read
// the number section 0 holds in its place. That number, when the file holds
// section 0's header, read for the words alone.
using ExtendedNumber = std::optional<uint64_t>;

struct ShstrndxOutsideTable {
  static constexpr Code kCode = Code::kContainerShstrndxOutsideTable;
  static constexpr Step kStep = Step::kImageLoad;
  static constexpr std::string_view kName = "container/shstrndx-outside-table";
  static constexpr std::string_view kMeaning =
      "e_shstrndx is not below the number of section entries read";
  uint16_t shstrndx;
  uint64_t entries;         // the section entries read
  uint32_t lastEntryBytes;  // of the last one in the file
  uint16_t shnum;
  uint64_t shoff;
  uint16_t shentsize;
  uint64_t imageSize;
  ClassChoice choice;
  ExtendedNumber sectionZeroLink = {};  // e_shstrndx 0xffff: section 0's sh_link
  ExtendedNumber sectionZeroSize = {};  // e_shnum 0: section 0's sh_size
};

struct PhdrsPastEnd {
  static constexpr Code kCode = Code::kContainerPhdrsPastEnd;
  static constexpr Step kStep = Step::kImageLoad;
  static constexpr std::string_view kName = "container/phdrs-past-end";
  static constexpr std::string_view kMeaning =
      "a note: the program header table runs past the end of the image";
  uint64_t phoff;
  uint16_t phnum;
  uint16_t phentsize;
  uint64_t imageSize;
  ExtendedNumber sectionZeroInfo = {};  // e_phnum 0xffff: section 0's sh_info
};

struct NameTableUnterminated {
  static constexpr Code kCode = Code::kContainerNameTableUnterminated;
  static constexpr Step kStep = Step::kImageLoad;
  static constexpr std::string_view kName = "container/name-table-unterminated";
  static constexpr std::string_view kMeaning =
      "a note: the section name table's last byte is not zero, so its last name runs to the "
      "table's end";
  uint16_t shstrndx;
  uint64_t inFile;      // the table's bytes in the file
  uint64_t headerSize;  // its sh_size
  uint64_t lastName;    // where the last name begins
  uint64_t named;       // the first section named from there; sectionCount when none is
  uint64_t sectionCount;
};

}  // namespace tovu_reason

#endif  // TOVU_REASON_CONTAINER_FACTS_H
