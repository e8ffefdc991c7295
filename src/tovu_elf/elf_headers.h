// The ELF header and section headers, decoded from the image's bytes.
#ifndef TOVU_ELF_ELF_HEADERS_H
#define TOVU_ELF_ELF_HEADERS_H

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "tovu_elf/byte_span.h"
#include "tovu_elf/elf_layout.h"
#include "yarro_lib/io/byte_cursor.h"

namespace tovu_elf {

// ELF header fields, widened to 64 bits and in host byte order.
struct FileHeader {
  unsigned elfClass = 0;  // 32 or 64: the layout the header was read with
  bool bigEndian = false;
  uint16_t type = 0;
  uint16_t machine = 0;
  uint32_t version = 0;
  uint64_t entry = 0;
  uint64_t phoff = 0;
  uint64_t shoff = 0;
  uint32_t flags = 0;
  uint16_t ehsize = 0;
  uint16_t phentsize = 0;
  uint16_t phnum = 0;
  uint16_t shentsize = 0;
  uint16_t shnum = 0;
  uint16_t shstrndx = 0;
};

// Section header fields, widened to 64 bits and in host byte order.
struct SectionHeader {
  uint32_t name = 0;
  uint32_t type = 0;
  uint64_t flags = 0;
  uint64_t addr = 0;
  uint64_t offset = 0;
  uint64_t size = 0;
  uint32_t link = 0;
  uint32_t info = 0;
  uint64_t addralign = 0;
  uint64_t entsize = 0;
};

// A header's bytes as far as the image holds them; the rest reads as zero,
// which is how a header cut short by the end of the image is taken. A whole
// header is read in place; only one cut short is copied, through the cursor.
class HeaderBytes {
 public:
  HeaderBytes(ByteSpan image, uint64_t offset, uint64_t size, bool bigEndian)
      : bigEndian_(bigEndian) {
    if (offset >= image.size()) {
      bytes_ = copy_.data();
      return;
    }
    yarro_lib::io::ByteCursor cursor(image.data() + offset, image.size() - offset);
    if (cursor.has(size)) {
      bytes_ = cursor.here();
      return;
    }
    // A short read is no error here: the bytes it could not copy stay zero.
    cursor.read(copy_.data(), std::min<uint64_t>(size, copy_.size()));
    bytes_ = copy_.data();
  }
  // Not copied: it may point into its own bytes.
  HeaderBytes(const HeaderBytes&) = delete;
  HeaderBytes& operator=(const HeaderBytes&) = delete;
  HeaderBytes(HeaderBytes&&) = delete;
  HeaderBytes& operator=(HeaderBytes&&) = delete;
  ~HeaderBytes() = default;

  // Fields are read as whole words and swapped when the image's byte order
  // is not the host's: a loop over the bytes of every field made the header
  // decoding the bulk of a query's cost.
  uint64_t field(layout::Field field) const {
    const uint8_t* at = bytes_ + field.offset;
    switch (field.width) {
      case 2:
        return load<uint16_t>(at);
      case 4:
        return load<uint32_t>(at);
      default:
        return load<uint64_t>(at);
    }
  }

 private:
  template <typename Word>
  Word load(const uint8_t* at) const {
    Word value;
    std::memcpy(&value, at, sizeof value);
    return bigEndian_ == kHostBigEndian ? value : byteSwapped(value);
  }
  static constexpr bool kHostBigEndian = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__;
  static uint16_t byteSwapped(uint16_t value) { return __builtin_bswap16(value); }
  static uint32_t byteSwapped(uint32_t value) { return __builtin_bswap32(value); }
  static uint64_t byteSwapped(uint64_t value) { return __builtin_bswap64(value); }

  std::array<uint8_t, layout::kMaxHeaderSize> copy_{};  // a header cut short
  const uint8_t* bytes_ = nullptr;
  bool bigEndian_;
};

// The fields of a section header that the steps after the read use.
struct SectionFacts {
  uint32_t name;
  uint32_t type;
  uint64_t offset;
  uint64_t size;
};

inline SectionFacts decodeSectionFacts(ByteSpan image, uint64_t offset, unsigned elfClass,
                                       bool bigEndian) {
  const layout::SectionHeaderLayout& l = layout::sectionHeaderLayout(elfClass);
  const HeaderBytes h(image, offset, l.size, bigEndian);
  // Only the four fields are read, whatever the rest of the header holds.
  return SectionFacts{static_cast<uint32_t>(h.field(l.name)),
                      static_cast<uint32_t>(h.field(l.type)), h.field(l.offset), h.field(l.size_)};
}

// decodeSectionFacts of a whole header, for a class (Is64) and a byte order
// (Swap: not the host's) known when compiled: the walk of a section table
// reads these four fields of every header, and a choice made per field
// showed in the cost of a query.
template <bool Is64, bool Swap>
SectionFacts wholeSectionFacts(const uint8_t* header) {
  using Word = std::conditional_t<Is64, uint64_t, uint32_t>;
  constexpr const layout::SectionHeaderLayout& l =
      Is64 ? layout::kSectionHeader64 : layout::kSectionHeader32;
  const auto load = [header](unsigned offset, auto value) {
    std::memcpy(&value, header + offset, sizeof value);
    if constexpr (Swap) {
      if constexpr (sizeof value == 8) return __builtin_bswap64(value);
      if constexpr (sizeof value == 4) return __builtin_bswap32(value);
    }
    return value;
  };
  return SectionFacts{load(l.name.offset, uint32_t{}), load(l.type.offset, uint32_t{}),
                      load(l.offset.offset, Word{}), load(l.size_.offset, Word{})};
}

// The ELF header at the start of the image, read with the layout of
// `elfClass` (32 or 64); bytes beyond the image read as zero.
FileHeader decodeFileHeader(ByteSpan image, unsigned elfClass, bool bigEndian);

// The section header at `offset`, read with the layout of `elfClass`.
SectionHeader decodeSectionHeader(ByteSpan image, uint64_t offset, unsigned elfClass,
                                  bool bigEndian);

}  // namespace tovu_elf

#endif  // TOVU_ELF_ELF_HEADERS_H
