// The header classes the container reader tried: one it dropped, as a fact
// of kContainerNoClassFits and of the refusals after a class is chosen, and
// the one it read the header with.
#ifndef TOVU_ELF_DROPPED_CLASS_H
#define TOVU_ELF_DROPPED_CLASS_H

#include <cstdint>

#include "tovu_elf/elf_layout.h"

namespace tovu_elf {

struct DroppedClass {
  unsigned elfClass = 0;  // 32 or 64
  bool tooShort = false;  // else the entry size did not fit the class
  uint16_t shentsize = 0;

  // The class in bits 0 to 7, tooShort in bit 8, the entry size from bit 16.
  uint64_t fact() const {
    return uint64_t{elfClass} | uint64_t{tooShort} << 8 | uint64_t{shentsize} << 16;
  }
  static DroppedClass fromFact(uint64_t fact) {
    return DroppedClass{static_cast<unsigned>(fact & 0xFF), ((fact >> 8) & 1) != 0,
                        static_cast<uint16_t>(fact >> 16)};
  }
};

// The class a header was read with, as one fact of the container's refusals
// after the choice: the EI_CLASS byte in bits 0 to 7, the class read (32 or
// 64) from bit 8.
struct ClassReading {
  uint8_t identClass = 0;
  unsigned elfClass = 0;

  // EI_CLASS names neither class, so the class read is a guess.
  bool guessed() const { return identClass != layout::kClass32 && identClass != layout::kClass64; }

  uint64_t fact() const { return uint64_t{identClass} | uint64_t{elfClass} << 8; }
  static ClassReading fromFact(uint64_t fact) {
    return ClassReading{static_cast<uint8_t>(fact & 0xFF), static_cast<unsigned>(fact >> 8)};
  }
};

}  // namespace tovu_elf

#endif  // TOVU_ELF_DROPPED_CLASS_H
