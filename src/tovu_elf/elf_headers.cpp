#include "tovu_elf/elf_headers.h"

#include <algorithm>
#include <cstring>

#include "yarro_lib/io/byte_cursor.h"

namespace tovu_elf {

namespace {

constexpr bool kHostBigEndian = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__;

uint16_t byteSwapped(uint16_t value) { return __builtin_bswap16(value); }
uint32_t byteSwapped(uint32_t value) { return __builtin_bswap32(value); }
uint64_t byteSwapped(uint64_t value) { return __builtin_bswap64(value); }

// Fields are read as whole words and swapped when the image's byte order is
// not the host's: a loop over the bytes of every field made the header
// decoding the bulk of a query's cost.
template <typename Word>
Word load(const uint8_t* bytes, bool bigEndian) {
  Word value;
  std::memcpy(&value, bytes, sizeof value);
  return bigEndian == kHostBigEndian ? value : byteSwapped(value);
}

}  // namespace

HeaderBytes::HeaderBytes(ByteSpan image, uint64_t offset, uint64_t size, bool bigEndian)
    : bigEndian_(bigEndian) {
  if (offset < image.size()) {
    yarro_lib::io::ByteCursor cursor(image.data() + offset, image.size() - offset);
    // A short read is no error here: the bytes it could not copy stay zero.
    cursor.read(bytes_.data(), std::min<uint64_t>(size, bytes_.size()));
  }
}

uint64_t HeaderBytes::field(layout::Field field) const {
  const uint8_t* at = bytes_.data() + field.offset;
  switch (field.width) {
    case 2:
      return load<uint16_t>(at, bigEndian_);
    case 4:
      return load<uint32_t>(at, bigEndian_);
    default:
      return load<uint64_t>(at, bigEndian_);
  }
}

FileHeader decodeFileHeader(ByteSpan image, unsigned elfClass, bool bigEndian) {
  const layout::FileHeaderLayout& l = layout::fileHeaderLayout(elfClass);
  const HeaderBytes h(image, 0, l.size, bigEndian);
  FileHeader out;
  out.elfClass = elfClass;
  out.bigEndian = bigEndian;
  out.type = static_cast<uint16_t>(h.field(l.type));
  out.machine = static_cast<uint16_t>(h.field(l.machine));
  out.version = static_cast<uint32_t>(h.field(l.version));
  out.entry = h.field(l.entry);
  out.phoff = h.field(l.phoff);
  out.shoff = h.field(l.shoff);
  out.flags = static_cast<uint32_t>(h.field(l.flags));
  out.ehsize = static_cast<uint16_t>(h.field(l.ehsize));
  out.phentsize = static_cast<uint16_t>(h.field(l.phentsize));
  out.phnum = static_cast<uint16_t>(h.field(l.phnum));
  out.shentsize = static_cast<uint16_t>(h.field(l.shentsize));
  out.shnum = static_cast<uint16_t>(h.field(l.shnum));
  out.shstrndx = static_cast<uint16_t>(h.field(l.shstrndx));
  return out;
}

SectionHeader decodeSectionHeader(ByteSpan image, uint64_t offset, unsigned elfClass,
                                  bool bigEndian) {
  const layout::SectionHeaderLayout& l = layout::sectionHeaderLayout(elfClass);
  const HeaderBytes h(image, offset, l.size, bigEndian);
  SectionHeader out;
  out.name = static_cast<uint32_t>(h.field(l.name));
  out.type = static_cast<uint32_t>(h.field(l.type));
  out.flags = h.field(l.flags);
  out.addr = h.field(l.addr);
  out.offset = h.field(l.offset);
  out.size = h.field(l.size_);
  out.link = static_cast<uint32_t>(h.field(l.link));
  out.info = static_cast<uint32_t>(h.field(l.info));
  out.addralign = h.field(l.addralign);
  out.entsize = h.field(l.entsize);
  return out;
}

}  // namespace tovu_elf
