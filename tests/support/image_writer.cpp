/*
 * Builds ELF images, 32-bit or 64-bit and in either byte order, from the sections and segments a
 * caller adds. The adding calls only collect; layout() works out every offset from what has been
 * collected so far. build() and the offset queries each run it afresh, so an offset asked for
 * before a later add may no longer hold. The file runs in the order header, section contents, name
 * table, section headers, program headers. build() writes the computed header fields first and the
 * header overrides last.
 */
#include "support/image_writer.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace tovu_test {

namespace {

constexpr uint64_t kHeaderSize32 = 52;
constexpr uint64_t kHeaderSize64 = 64;
constexpr uint64_t kSectionHeaderSize32 = 40;
constexpr uint64_t kSectionHeaderSize64 = 64;
constexpr uint64_t kProgramHeaderSize32 = 32;
constexpr uint64_t kProgramHeaderSize64 = 56;

// Rounds up to a multiple of alignment, which must not be 0: for 8, 91 gives 98 / 8 * 8 = 96, and
// 96 stays 96.
uint64_t alignUp(uint64_t value, uint64_t alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

}  // namespace

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes littleEndian(uint64_t value, unsigned width) {
  Bytes bytes;
  putField(bytes, 0, width, value, false);
  return bytes;
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

// Writes the low width bytes of value and drops the rest, first growing the image with zeros if
// the field ends past it. For 0x1234 and width 2, little-endian shifts by 0 then 8 and gives 34
// 12; big-endian shifts by 8 then 0 and gives 12 34. Width may be at most 8, as the shift must
// stay below 64.
void putField(Bytes& image, uint64_t offset, unsigned width, uint64_t value, bool bigEndian) {
  if (image.size() < offset + width) {
    image.resize(offset + width);
  }
  for (unsigned i = 0; i < width; ++i) {
    const unsigned shift = 8 * (bigEndian ? width - 1 - i : i);
    image[offset + i] = static_cast<uint8_t>(value >> shift);
  }
}

// Only ever shortens: a size at or past the end gives the image back unchanged.
Bytes truncated(Bytes image, uint64_t size) {
  if (size < image.size()) image.resize(size);
  return image;
}

// nameOffsets and shstrtabName count from the start of shstrtab, the other offsets from the start
// of the image. Entry i of the two vectors belongs to section header i + 1.
struct ImageWriter::Layout {
  std::vector<uint64_t> contentOffsets;  // one per added section
  std::vector<uint32_t> nameOffsets;     // one per added section
  Bytes shstrtab;
  uint32_t shstrtabName = 0;
  uint64_t shstrtabOffset = 0;
  uint64_t shoff = 0;
  uint64_t phoff = 0;
  uint64_t totalSize = 0;
};

// Only 32 selects the 32-bit form; any other elfClass is laid out as 64-bit.
ImageWriter::ImageWriter(unsigned elfClass, bool bigEndian)
    : elfClass_(elfClass), bigEndian_(bigEndian) {}

ImageWriter& ImageWriter::add(Section section) {
  sections_.push_back(std::move(section));
  return *this;
}

ImageWriter& ImageWriter::add(std::string name, Bytes data, uint32_t type) {
  Section section;
  section.name = std::move(name);
  section.data = std::move(data);
  section.type = type;
  return add(std::move(section));
}

ImageWriter& ImageWriter::addText(std::string name, std::string_view text) {
  return add(std::move(name), bytesOf(text));
}

// The size goes into the section header alone. data stays empty, so the section takes up no bytes
// in the file.
ImageWriter& ImageWriter::addNobits(std::string name, uint64_t size) {
  Section section;
  section.name = std::move(name);
  section.type = kShtNobits;
  section.flags = kShfAlloc | kShfWrite;
  section.size = size;
  return add(std::move(section));
}

ImageWriter& ImageWriter::addSegment(Segment segment) {
  segments_.push_back(segment);
  return *this;
}

// Replaces the whole set, so fields given in an earlier call are lost unless they are repeated.
ImageWriter& ImageWriter::override(HeaderOverrides overrides) {
  overrides_ = overrides;
  return *this;
}

ImageWriter::Layout ImageWriter::layout() const {
  Layout out;
  // The table opens with a zero byte, which makes name offset 0 the empty name.
  out.shstrtab.push_back(0);
  uint64_t offset = elfClass_ == 32 ? kHeaderSize32 : kHeaderSize64;
  // For a 64-bit image with one 10-byte section ".text": its name is at 1 and its contents at 64,
  // the name table's own name is at 7, and the 17-byte table starts at 74 and ends at 91. The
  // section headers then start at 96 and the program headers at 96 + 3 * 64 = 288.
  for (const Section& section : sections_) {
    out.nameOffsets.push_back(static_cast<uint32_t>(out.shstrtab.size()));
    out.shstrtab.insert(out.shstrtab.end(), section.name.begin(), section.name.end());
    out.shstrtab.push_back(0);
    out.contentOffsets.push_back(offset);
    offset += section.data.size();
  }
  out.shstrtabName = static_cast<uint32_t>(out.shstrtab.size());
  const std::string_view shstrtabName = ".shstrtab";
  out.shstrtab.insert(out.shstrtab.end(), shstrtabName.begin(), shstrtabName.end());
  out.shstrtab.push_back(0);
  out.shstrtabOffset = offset;
  offset += out.shstrtab.size();
  out.shoff = alignUp(offset, 8);
  const uint64_t entrySize = elfClass_ == 32 ? kSectionHeaderSize32 : kSectionHeaderSize64;
  // The two extra headers are the null one at index 0 and the name table's own, which comes last.
  out.phoff = out.shoff + entrySize * (sections_.size() + 2);
  const uint64_t phentsize = elfClass_ == 32 ? kProgramHeaderSize32 : kProgramHeaderSize64;
  out.totalSize = out.phoff + phentsize * segments_.size();
  return out;
}

// Here index is the header's, so the first added section is 1; contentOffset below counts added
// sections from 0.
uint64_t ImageWriter::sectionHeaderOffset(unsigned index) const {
  const uint64_t entrySize = elfClass_ == 32 ? kSectionHeaderSize32 : kSectionHeaderSize64;
  return layout().shoff + entrySize * index;
}

uint64_t ImageWriter::contentOffset(unsigned index) const {
  // at() throws for an index with no added section, whereas the two header queries do plain
  // arithmetic without a range check.
  return layout().contentOffsets.at(index);
}

uint64_t ImageWriter::programHeaderOffset(unsigned index) const {
  const uint64_t phentsize = elfClass_ == 32 ? kProgramHeaderSize32 : kProgramHeaderSize64;
  return layout().phoff + phentsize * index;
}

// The end of the table's own bytes, before the up to 7 bytes of padding that align the section
// headers.
uint64_t ImageWriter::nameTableEnd() const {
  const Layout out = layout();
  return out.shstrtabOffset + out.shstrtab.size();
}

Bytes ImageWriter::build() const {
  const Layout out = layout();
  const bool is32 = elfClass_ == 32;
  const bool be = bigEndian_;
  // The zero fill supplies the null section header and every field not written below, such as the
  // entry point.
  Bytes image(out.totalSize, 0);

  // e_ident
  image[0] = 0x7F;
  image[1] = 'E';
  image[2] = 'L';
  image[3] = 'F';
  image[4] = is32 ? 1 : 2;
  image[5] = be ? 2 : 1;
  image[6] = 1;  // EV_CURRENT

  // The header fields are 16 bits wide, so the count is true for up to 65533 added sections.
  const auto numSections = static_cast<uint16_t>(sections_.size() + 2);
  const auto shstrndx = static_cast<uint16_t>(sections_.size() + 1);
  putField(image, 16, 2, 1, be);     // e_type: ET_REL
  putField(image, 18, 2, 0xF3, be);  // e_machine: RISC-V
  putField(image, 20, 4, 1, be);     // e_version
  // The two classes part here because the entry point and the two table offsets are 4 bytes wide
  // in one and 8 in the other, which moves every later field.
  if (is32) {
    putField(image, 32, 4, out.shoff, be);
    putField(image, 40, 2, kHeaderSize32, be);         // e_ehsize
    putField(image, 46, 2, kSectionHeaderSize32, be);  // e_shentsize
    putField(image, 48, 2, numSections, be);
    putField(image, 50, 2, shstrndx, be);
  } else {
    putField(image, 40, 8, out.shoff, be);
    putField(image, 52, 2, kHeaderSize64, be);
    putField(image, 58, 2, kSectionHeaderSize64, be);
    putField(image, 60, 2, numSections, be);
    putField(image, 62, 2, shstrndx, be);
  }

  auto writeSectionHeader = [&](unsigned index, uint32_t name, uint32_t type, uint64_t flags,
                                uint64_t addr, uint64_t offset, uint64_t size) {
    const uint64_t at = sectionHeaderOffset(index);
    putField(image, at + 0, 4, name, be);
    putField(image, at + 4, 4, type, be);
    if (is32) {
      putField(image, at + 8, 4, flags, be);
      putField(image, at + 12, 4, addr, be);
      putField(image, at + 16, 4, offset, be);
      putField(image, at + 20, 4, size, be);
      putField(image, at + 32, 4, 1, be);  // sh_addralign
    } else {
      putField(image, at + 8, 8, flags, be);
      putField(image, at + 16, 8, addr, be);
      putField(image, at + 24, 8, offset, be);
      putField(image, at + 32, 8, size, be);
      putField(image, at + 48, 8, 1, be);
    }
  };

  for (unsigned i = 0; i < sections_.size(); ++i) {
    const Section& section = sections_[i];
    // The contents go to the computed place even when the section sets its own offset; such values
    // change only what the section header says.
    std::copy(section.data.begin(), section.data.end(),
              image.begin() + static_cast<std::ptrdiff_t>(out.contentOffsets[i]));
    writeSectionHeader(i + 1, section.nameIndex.value_or(out.nameOffsets[i]), section.type,
                       section.flags, section.addr, section.offset.value_or(out.contentOffsets[i]),
                       section.size.value_or(section.data.size()));
  }
  std::copy(out.shstrtab.begin(), out.shstrtab.end(),
            image.begin() + static_cast<std::ptrdiff_t>(out.shstrtabOffset));
  writeSectionHeader(shstrndx, out.shstrtabName, kShtStrtab, 0, 0, out.shstrtabOffset,
                     out.shstrtab.size());

  // Without segments the program header fields stay zero, although layout() has worked out an
  // offset for the table.
  if (!segments_.empty()) {
    const auto phnum = static_cast<uint16_t>(segments_.size());
    if (is32) {
      putField(image, 28, 4, out.phoff, be);
      putField(image, 42, 2, kProgramHeaderSize32, be);
      putField(image, 44, 2, phnum, be);
    } else {
      putField(image, 32, 8, out.phoff, be);
      putField(image, 54, 2, kProgramHeaderSize64, be);
      putField(image, 56, 2, phnum, be);
    }
  }
  for (unsigned i = 0; i < segments_.size(); ++i) {
    const Segment& g = segments_[i];
    const uint64_t at = programHeaderOffset(i);
    putField(image, at, 4, g.type, be);
    if (is32) {
      putField(image, at + 4, 4, g.offset, be);
      putField(image, at + 8, 4, g.vaddr, be);
      putField(image, at + 12, 4, g.vaddr, be);  // p_paddr
      putField(image, at + 16, 4, g.filesz, be);
      putField(image, at + 20, 4, g.memsz, be);
      putField(image, at + 24, 4, g.flags, be);
      putField(image, at + 28, 4, g.align, be);
    } else {
      // The 64-bit form has the flags right after the type, which keeps the 8-byte fields aligned;
      // the 32-bit form has them near the end.
      putField(image, at + 4, 4, g.flags, be);
      putField(image, at + 8, 8, g.offset, be);
      putField(image, at + 16, 8, g.vaddr, be);
      putField(image, at + 24, 8, g.vaddr, be);  // p_paddr
      putField(image, at + 32, 8, g.filesz, be);
      putField(image, at + 40, 8, g.memsz, be);
      putField(image, at + 48, 8, g.align, be);
    }
  }

  // Coming last, these win over the computed values. They change only the stored fields: where a
  // field lies and its byte order still follow elfClass_ and bigEndian_, even when identClass or
  // identData says otherwise.
  const HeaderOverrides& o = overrides_;
  if (o.identClass) image[4] = *o.identClass;
  if (o.identData) image[5] = *o.identData;
  if (is32) {
    if (o.phoff) putField(image, 28, 4, *o.phoff, be);
    if (o.shoff) putField(image, 32, 4, *o.shoff, be);
    if (o.phentsize) putField(image, 42, 2, *o.phentsize, be);
    if (o.phnum) putField(image, 44, 2, *o.phnum, be);
    if (o.shentsize) putField(image, 46, 2, *o.shentsize, be);
    if (o.shnum) putField(image, 48, 2, *o.shnum, be);
    if (o.shstrndx) putField(image, 50, 2, *o.shstrndx, be);
  } else {
    if (o.phoff) putField(image, 32, 8, *o.phoff, be);
    if (o.shoff) putField(image, 40, 8, *o.shoff, be);
    if (o.phentsize) putField(image, 54, 2, *o.phentsize, be);
    if (o.phnum) putField(image, 56, 2, *o.phnum, be);
    if (o.shentsize) putField(image, 58, 2, *o.shentsize, be);
    if (o.shnum) putField(image, 60, 2, *o.shnum, be);
    if (o.shstrndx) putField(image, 62, 2, *o.shstrndx, be);
  }
  return image;
}

}  // namespace tovu_test
