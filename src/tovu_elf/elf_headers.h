// The ELF header and section headers, decoded from the image's bytes.
#ifndef TOVU_ELF_ELF_HEADERS_H
#define TOVU_ELF_ELF_HEADERS_H

#include <array>
#include <cstdint>

#include "tovu_elf/byte_span.h"
#include "tovu_elf/elf_layout.h"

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

// A header's bytes as far as the image holds them, read through the cursor;
// the rest reads as zero, which is how a header cut short by the end of the
// image is taken.
class HeaderBytes {
 public:
  HeaderBytes(ByteSpan image, uint64_t offset, uint64_t size, bool bigEndian);

  uint64_t field(layout::Field field) const;

 private:
  std::array<uint8_t, layout::kMaxHeaderSize> bytes_{};
  bool bigEndian_;
};

// The ELF header at the start of the image, read with the layout of
// `elfClass` (32 or 64); bytes beyond the image read as zero.
FileHeader decodeFileHeader(ByteSpan image, unsigned elfClass, bool bigEndian);

// The section header at `offset`, read with the layout of `elfClass`.
SectionHeader decodeSectionHeader(ByteSpan image, uint64_t offset, unsigned elfClass,
                                  bool bigEndian);

}  // namespace tovu_elf

#endif  // TOVU_ELF_ELF_HEADERS_H
