// The ELF container reader: decides whether bytes are an acceptable device
// image container and exposes its header and section table.
//
// The reader keeps the image in one place (a private heap copy, or bytes the
// caller guarantees to outlive it) and every section's name and contents are
// views into that one place. Nothing is copied per section, so an image whose
// section headers all describe the same large range (a zero e_shentsize makes
// every entry read the same header) costs no more than the image itself.
#ifndef TOVU_ELF_ELF_READER_H
#define TOVU_ELF_ELF_READER_H

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "tovu_elf/byte_span.h"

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

struct SectionEntry {
  SectionHeader header;
  std::string_view name;  // into the image; empty when it has none
  ByteSpan contents;      // into the image; empty when none are in the file
};

class ElfReader {
 public:
  // Reads a private copy of `image`; null when the container is rejected.
  // Throws std::bad_alloc when the copy cannot be made.
  static std::unique_ptr<ElfReader> readCopy(ByteSpan image);
  // Reads `image` in place; the bytes must outlive the reader.
  static std::unique_ptr<ElfReader> readBorrowed(ByteSpan image);

  ElfReader(const ElfReader&) = delete;
  ElfReader& operator=(const ElfReader&) = delete;
  ~ElfReader() = default;

  const FileHeader& header() const { return header_; }
  const std::vector<SectionEntry>& sections() const { return sections_; }
  // The bytes every section view points into.
  ByteSpan image() const { return image_; }

  // The section table as read, entry by entry, for callers that show it;
  // `index` is below sectionCount().
  size_t sectionCount() const { return sections_.size(); }
  SectionHeader sectionHeader(size_t index) const { return sections_[index].header; }
  std::string_view sectionName(size_t index) const { return sections_[index].name; }
  ByteSpan sectionContents(size_t index) const { return sections_[index].contents; }

  // First section in table order whose name has exactly these bytes.
  const SectionEntry* findSection(std::string_view name) const;

 private:
  ElfReader() = default;
  bool read(ByteSpan image);

  std::unique_ptr<uint8_t[]> ownedImage_;  // null when the image is borrowed
  ByteSpan image_;
  FileHeader header_;
  std::vector<SectionEntry> sections_;
};

}  // namespace tovu_elf

#endif  // TOVU_ELF_ELF_READER_H
