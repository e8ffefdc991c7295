/*
 * Decodes ELF file headers and section headers from raw image bytes into structs of host-order
 * fields. Each decode function wraps a header-sized range in HeaderBytes, then hands a reader over
 * it to a template whose Word is 4 or 8 bytes wide. The templates read field after field without
 * offsets, so the order of their statements is the layout itself. A header cut short gives zero
 * fields, not an error.
 */
#include "tovu_elf/elf_headers.h"

namespace tovu_elf {
namespace {

using yarro_lib::io::MemReader;

// Word: the width of addresses, offsets and sizes in the header's class.
template <typename Word>
void readFileHeaderFields(MemReader h, bool bigEndian, FileHeader& out) {
  // The fields after the 16 bytes of e_ident add up to 36 bytes in class 32 and 48 in class 64,
  // which gives fileHeaderSize's 52 and 64.
  h.skip(layout::kIdentSize);
  out.type = nextField<uint16_t>(h, bigEndian);
  out.machine = nextField<uint16_t>(h, bigEndian);
  out.version = nextField<uint32_t>(h, bigEndian);
  out.entry = nextField<Word>(h, bigEndian);
  out.phoff = nextField<Word>(h, bigEndian);
  out.shoff = nextField<Word>(h, bigEndian);
  out.flags = nextField<uint32_t>(h, bigEndian);
  out.ehsize = nextField<uint16_t>(h, bigEndian);
  out.phentsize = nextField<uint16_t>(h, bigEndian);
  out.phnum = nextField<uint16_t>(h, bigEndian);
  out.shentsize = nextField<uint16_t>(h, bigEndian);
  out.shnum = nextField<uint16_t>(h, bigEndian);
  out.shstrndx = nextField<uint16_t>(h, bigEndian);
}

template <typename Word>
SectionHeader readSectionHeaderFields(MemReader h, bool bigEndian) {
  SectionHeader out;
  out.name = nextField<uint32_t>(h, bigEndian);
  out.type = nextField<uint32_t>(h, bigEndian);
  out.flags = nextField<Word>(h, bigEndian);
  out.addr = nextField<Word>(h, bigEndian);
  out.offset = nextField<Word>(h, bigEndian);
  out.size = nextField<Word>(h, bigEndian);
  out.link = nextField<uint32_t>(h, bigEndian);
  out.info = nextField<uint32_t>(h, bigEndian);
  out.addralign = nextField<Word>(h, bigEndian);
  out.entsize = nextField<Word>(h, bigEndian);
  return out;
}

}  // namespace

FileHeader decodeFileHeader(ByteSpan image, unsigned elfClass, bool bigEndian) {
  const HeaderBytes bytes(image, 0, layout::fileHeaderSize(elfClass));
  FileHeader out;
  out.elfClass = elfClass;
  out.bigEndian = bigEndian;
  if (elfClass == 32) {
    readFileHeaderFields<uint32_t>(bytes.reader(), bigEndian, out);
  } else {
    readFileHeaderFields<uint64_t>(bytes.reader(), bigEndian, out);
  }
  return out;
}

SectionHeader decodeSectionHeader(ByteSpan image, uint64_t offset, unsigned elfClass,
                                  bool bigEndian) {
  // With 24 bytes left in a 64-bit image, name, type, flags and addr are real, and offset, size
  // and the rest read as zero. The reader points into `bytes`, which must outlive it.
  const HeaderBytes bytes(image, offset, layout::sectionHeaderSize(elfClass));
  return elfClass == 32 ? readSectionHeaderFields<uint32_t>(bytes.reader(), bigEndian)
                        : readSectionHeaderFields<uint64_t>(bytes.reader(), bigEndian);
}

}  // namespace tovu_elf
