// The rule of a section's bytes in the file: the one place it is written.
// The reader applies it to every entry of the table, and states by it why a
// section has fewer bytes than its sh_size.
#ifndef TOVU_ELF_SECTION_BYTES_H
#define TOVU_ELF_SECTION_BYTES_H

#include <algorithm>
#include <cstdint>

#include "reason/section_facts.h"
#include "tovu_elf/elf_layout.h"

namespace tovu_elf {

struct SectionBytes {
  uint64_t offset;  // of the first, when there are any
  uint64_t size;    // in the file
  tovu_reason::BytesShort shortBy;
};

// None for SHT_NOBITS and SHT_NULL or an offset outside the image, else up
// to sh_size bytes from sh_offset, cut at the end of the image.
inline SectionBytes sectionBytes(uint64_t imageSize, uint32_t type, uint64_t offset,
                                 uint64_t size) {
  using tovu_reason::BytesShort;
  if (type == layout::kShtNobits) {
    return {0, 0, BytesShort::kNobits};
  }
  if (type == layout::kShtNull) {
    return {0, 0, BytesShort::kNullType};
  }
  if (offset >= imageSize) {
    return {0, 0, BytesShort::kOffsetPastEnd};
  }
  const uint64_t inFile = std::min(size, imageSize - offset);
  return {offset, inFile, inFile < size ? BytesShort::kCutByEnd : BytesShort::kNone};
}

}  // namespace tovu_elf

#endif  // TOVU_ELF_SECTION_BYTES_H
