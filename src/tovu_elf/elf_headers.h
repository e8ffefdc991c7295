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
#include "yarro_lib/io/mem_reader.h"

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
// header is read in place; only one cut short is copied.
class HeaderBytes {
 public:
  HeaderBytes(ByteSpan image, uint64_t offset, unsigned size) : size_(size) {
    const uint64_t inImage = offset < image.size() ? image.size() - offset : 0;
    if (inImage >= size) {
      bytes_ = image.data() + offset;
      return;
    }
    if (inImage != 0) {
      std::memcpy(copy_.data(), image.data() + offset,
                  static_cast<size_t>(std::min<uint64_t>(inImage, copy_.size())));
    }
    bytes_ = copy_.data();
  }
  // Not copied: it may point into its own bytes.
  HeaderBytes(const HeaderBytes&) = delete;
  HeaderBytes& operator=(const HeaderBytes&) = delete;
  HeaderBytes(HeaderBytes&&) = delete;
  HeaderBytes& operator=(HeaderBytes&&) = delete;
  ~HeaderBytes() = default;

  // A reader over the whole header, at its first byte.
  yarro_lib::io::MemReader reader() const { return {bytes_, size_}; }

 private:
  std::array<uint8_t, layout::kMaxHeaderSize> copy_{};  // a header cut short
  const uint8_t* bytes_ = nullptr;
  unsigned size_;
};

// The next U of a header whose bytes are all there (HeaderBytes, or a whole
// header in the image). Inlined always: g++ -O2 otherwise calls it for each
// field of the section table walk, and a query of the sample image takes a
// third longer (queries/_ciGetExeInfo/sample in bench/).
template <typename U>
[[gnu::always_inline]] inline U nextField(yarro_lib::io::MemReader& header, bool bigEndian) {
  return header.readUnsigned<U>(bigEndian).value_or(0);
}

// The fields of a section header that the steps after the read use.
struct SectionFacts {
  uint32_t name;
  uint32_t type;
  uint64_t offset;
  uint64_t size;
};

// Those four fields of the header `header` begins with, which holds a whole
// one, for a class and a byte order known when compiled: the walk of a
// section table reads them from every header, and a choice made per field
// shows in the cost of a query.
template <bool Is64, bool BigEndian>
SectionFacts sectionFactsOf(yarro_lib::io::MemReader header) {
  using Word = std::conditional_t<Is64, uint64_t, uint32_t>;
  SectionFacts facts{};
  facts.name = nextField<uint32_t>(header, BigEndian);
  facts.type = nextField<uint32_t>(header, BigEndian);
  header.skip(2 * sizeof(Word));  // sh_flags, sh_addr
  facts.offset = nextField<Word>(header, BigEndian);
  facts.size = nextField<Word>(header, BigEndian);
  return facts;
}

// The ELF header at the start of the image, read with the layout of
// `elfClass` (32 or 64); bytes beyond the image read as zero.
FileHeader decodeFileHeader(ByteSpan image, unsigned elfClass, bool bigEndian);

// The section header at `offset`, read with the layout of `elfClass`;
// bytes beyond the image read as zero.
SectionHeader decodeSectionHeader(ByteSpan image, uint64_t offset, unsigned elfClass,
                                  bool bigEndian);

// The four fields the walk uses, of a header that may be cut short.
inline SectionFacts sectionFactsOf(const SectionHeader& header) {
  return SectionFacts{header.name, header.type, header.offset, header.size};
}

}  // namespace tovu_elf

#endif  // TOVU_ELF_ELF_HEADERS_H
