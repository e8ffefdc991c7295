#include "tovu_elf/elf_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace tovu_elf {

namespace {

constexpr uint64_t kIdentSize = 16;
constexpr uint8_t kClass32 = 1;
constexpr uint8_t kClass64 = 2;
constexpr uint8_t kDataLittleEndian = 1;
constexpr uint32_t kShtNull = 0;
constexpr uint32_t kShtNobits = 8;
constexpr uint64_t kMaxHeaderSize = 64;
constexpr bool kHostBigEndian = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__;

uint64_t fileHeaderSize(unsigned elfClass) { return elfClass == 32 ? 52 : 64; }
uint64_t sectionHeaderSize(unsigned elfClass) { return elfClass == 32 ? 40 : 64; }

// A header's bytes as far as the image holds them; the rest reads as zero,
// which is how a header cut short by the end of the image is taken.
class HeaderBytes {
 public:
  HeaderBytes(ByteSpan image, uint64_t offset, uint64_t size, bool bigEndian)
      : bigEndian_(bigEndian) {
    if (offset < image.size()) {
      const uint64_t available = std::min(size, image.size() - offset);
      std::memcpy(bytes_.data(), image.data() + offset, available);
    }
  }

  // Fields are read as whole words and swapped when the image's byte order is
  // not the host's: a loop over the bytes of every field made the header
  // decoding the bulk of a query's cost.
  uint64_t field(unsigned offset, unsigned width) const {
    switch (width) {
      case 2:
        return load<uint16_t>(offset);
      case 4:
        return load<uint32_t>(offset);
      default:
        return load<uint64_t>(offset);
    }
  }
  uint16_t u16(unsigned offset) const { return static_cast<uint16_t>(field(offset, 2)); }
  uint32_t u32(unsigned offset) const { return static_cast<uint32_t>(field(offset, 4)); }
  // An address-sized field: 4 bytes in the 32-bit layout, 8 in the 64-bit one.
  uint64_t word(unsigned offset, bool is32) const { return field(offset, is32 ? 4 : 8); }

 private:
  template <typename Word>
  Word load(unsigned offset) const {
    Word value;
    std::memcpy(&value, bytes_.data() + offset, sizeof value);
    return bigEndian_ == kHostBigEndian ? value : byteSwapped(value);
  }
  static uint16_t byteSwapped(uint16_t value) { return __builtin_bswap16(value); }
  static uint32_t byteSwapped(uint32_t value) { return __builtin_bswap32(value); }
  static uint64_t byteSwapped(uint64_t value) { return __builtin_bswap64(value); }

  std::array<uint8_t, kMaxHeaderSize> bytes_{};
  bool bigEndian_;
};

FileHeader decodeFileHeader(const HeaderBytes& h, unsigned elfClass, bool bigEndian) {
  const bool is32 = elfClass == 32;
  FileHeader out;
  out.elfClass = elfClass;
  out.bigEndian = bigEndian;
  out.type = h.u16(16);
  out.machine = h.u16(18);
  out.version = h.u32(20);
  out.entry = h.word(24, is32);
  out.phoff = is32 ? h.u32(28) : h.field(32, 8);
  out.shoff = is32 ? h.u32(32) : h.field(40, 8);
  const unsigned rest = is32 ? 36 : 48;  // e_flags and the 16-bit fields after it
  out.flags = h.u32(rest);
  out.ehsize = h.u16(rest + 4);
  out.phentsize = h.u16(rest + 6);
  out.phnum = h.u16(rest + 8);
  out.shentsize = h.u16(rest + 10);
  out.shnum = h.u16(rest + 12);
  out.shstrndx = h.u16(rest + 14);
  return out;
}

SectionHeader decodeSectionHeader(const HeaderBytes& h, unsigned elfClass) {
  const bool is32 = elfClass == 32;
  SectionHeader out;
  out.name = h.u32(0);
  out.type = h.u32(4);
  if (is32) {
    out.flags = h.u32(8);
    out.addr = h.u32(12);
    out.offset = h.u32(16);
    out.size = h.u32(20);
    out.link = h.u32(24);
    out.info = h.u32(28);
    out.addralign = h.u32(32);
    out.entsize = h.u32(36);
  } else {
    out.flags = h.field(8, 8);
    out.addr = h.field(16, 8);
    out.offset = h.field(24, 8);
    out.size = h.field(32, 8);
    out.link = h.u32(40);
    out.info = h.u32(44);
    out.addralign = h.field(48, 8);
    out.entsize = h.field(56, 8);
  }
  return out;
}

// The bytes of a section that lie in the file: none for SHT_NULL and
// SHT_NOBITS or an offset outside the image, else up to sh_size bytes from
// sh_offset, cut at the end of the image.
ByteSpan sectionContents(ByteSpan image, const SectionHeader& header) {
  if (header.type == kShtNull || header.type == kShtNobits || header.offset >= image.size()) {
    return ByteSpan();
  }
  const uint64_t size = std::min(header.size, image.size() - header.offset);
  if (size == 0) {
    return ByteSpan();
  }
  return ByteSpan(image.data() + header.offset, size);
}

// Names come from the contents of the section-name table: from sh_name up to
// the first zero byte or the end of that table, whichever comes first.
std::string_view sectionName(ByteSpan nameTable, uint32_t nameOffset) {
  if (nameOffset >= nameTable.size()) {
    return std::string_view();
  }
  const char* start = reinterpret_cast<const char*>(nameTable.data()) + nameOffset;
  const size_t limit = nameTable.size() - nameOffset;
  const void* zero = std::memchr(start, 0, limit);
  const size_t length =
      zero == nullptr ? limit : static_cast<size_t>(static_cast<const char*>(zero) - start);
  return std::string_view(start, length);
}

// Every class the header may be read as, in the order they are tried. A
// class byte that names neither leaves both open, 64-bit first.
struct CandidateClasses {
  std::array<unsigned, 2> classes;
  size_t count;
  const unsigned* begin() const { return classes.data(); }
  const unsigned* end() const { return classes.data() + count; }
  size_t size() const { return count; }
};

CandidateClasses candidateClasses(uint8_t identClass) {
  if (identClass == kClass32) return {{32, 0}, 1};
  if (identClass == kClass64) return {{64, 0}, 1};
  return {{64, 32}, 2};
}

// How many section entries the table walk creates: one per header from
// e_shoff while the index is below e_shnum and the offset inside the image.
// Exactly what the walk pushes, so reserving it costs nothing beyond the
// entries themselves, whatever the header claims.
size_t sectionEntryCount(const FileHeader& header, uint64_t imageSize) {
  if (header.shoff >= imageSize) {
    return 0;
  }
  if (header.shentsize == 0) {
    return header.shnum;
  }
  const uint64_t fitting = (imageSize - header.shoff - 1) / header.shentsize + 1;
  return static_cast<size_t>(std::min<uint64_t>(header.shnum, fitting));
}

// With a guessed class, the section-header entry size must fit that class's
// layout: 40 to 63 bytes for 32-bit, at least 64 for 64-bit.
bool entrySizeFitsClass(uint16_t shentsize, unsigned elfClass) {
  return elfClass == 32 ? shentsize >= 40 && shentsize < 64 : shentsize >= 64;
}

}  // namespace

std::unique_ptr<ElfReader> ElfReader::readCopy(ByteSpan image) {
  std::unique_ptr<ElfReader> reader(new ElfReader());
  if (!image.empty()) {
    // Not value-initialised: every byte is written by the copy right away.
    reader->ownedImage_.reset(new uint8_t[image.size()]);
    std::memcpy(reader->ownedImage_.get(), image.data(), image.size());
  }
  if (!reader->read(ByteSpan(reader->ownedImage_.get(), image.size()))) {
    return nullptr;
  }
  return reader;
}

std::unique_ptr<ElfReader> ElfReader::readBorrowed(ByteSpan image) {
  std::unique_ptr<ElfReader> reader(new ElfReader());
  if (!reader->read(image)) {
    return nullptr;
  }
  return reader;
}

bool ElfReader::read(ByteSpan image) {
  image_ = image;
  const uint64_t imageSize = image.size();
  if (imageSize < kIdentSize || image[0] != 0x7F || image[1] != 'E' || image[2] != 'L' ||
      image[3] != 'F') {
    return false;
  }
  const bool bigEndian = image[5] != kDataLittleEndian;
  const CandidateClasses candidates = candidateClasses(image[4]);

  for (const unsigned elfClass : candidates) {
    if (imageSize < fileHeaderSize(elfClass)) {
      continue;
    }
    const FileHeader header = decodeFileHeader(
        HeaderBytes(image, 0, fileHeaderSize(elfClass), bigEndian), elfClass, bigEndian);
    if (candidates.size() > 1 && !entrySizeFitsClass(header.shentsize, elfClass)) {
      continue;
    }

    // From here on the candidate is either accepted or the image is rejected.
    sections_.clear();
    sections_.reserve(sectionEntryCount(header, imageSize));
    uint64_t offset = header.shoff;
    for (unsigned i = 0; i < header.shnum && offset < imageSize; ++i) {
      SectionEntry entry;
      entry.header = decodeSectionHeader(
          HeaderBytes(image, offset, sectionHeaderSize(elfClass), bigEndian), elfClass);
      entry.contents = tovu_elf::sectionContents(image, entry.header);
      sections_.push_back(entry);
      offset += header.shentsize;  // cannot wrap: offset < imageSize, step < 2^16
    }

    if (header.shstrndx != 0) {
      if (header.shstrndx >= sections_.size()) {
        return false;  // the section-name table index does not name a section
      }
      const ByteSpan nameTable = sections_[header.shstrndx].contents;
      for (SectionEntry& entry : sections_) {
        entry.name = tovu_elf::sectionName(nameTable, entry.header.name);
      }
    }

    // Program headers play no part beyond this: nothing reads segments.
    if (header.phoff >= imageSize) {
      return false;
    }
    header_ = header;
    return true;
  }
  return false;
}

const SectionEntry* ElfReader::findSection(std::string_view name) const {
  for (const SectionEntry& entry : sections_) {
    if (entry.name == name) {
      return &entry;
    }
  }
  return nullptr;
}

}  // namespace tovu_elf
