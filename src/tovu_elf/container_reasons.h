// Why the container reader refused an image, in words: the facts of the
// rule that refused it, composed only for a caller who asked.
#ifndef TOVU_ELF_CONTAINER_REASONS_H
#define TOVU_ELF_CONTAINER_REASONS_H

#include <array>
#include <cstdint>
#include <string>

namespace tovu_elf {

// Why a candidate class was dropped.
struct DroppedClass {
  unsigned elfClass = 0;
  bool tooShort = false;  // else the entry size did not fit the class
  uint16_t shentsize = 0;
};

// "EI_CLASS 0 names neither class: read as 64-bit, e_shentsize 63 is below
// 64; read as 32-bit, ...": every candidate and why it was dropped.
std::string noClassText(uint8_t identClass, const std::array<DroppedClass, 2>& dropped,
                        size_t count, uint64_t imageSize);

// "e_ident starts 7f 45 4c 47, not 7f 45 4c 46".
std::string magicText(const uint8_t* ident);

}  // namespace tovu_elf

#endif  // TOVU_ELF_CONTAINER_REASONS_H
