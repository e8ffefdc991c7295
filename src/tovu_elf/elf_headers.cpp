#include "tovu_elf/elf_headers.h"

namespace tovu_elf {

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
