// A header class the container reader tried and dropped, as one fact of
// kContainerNoClassFits.
#ifndef TOVU_ELF_DROPPED_CLASS_H
#define TOVU_ELF_DROPPED_CLASS_H

#include <cstdint>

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

}  // namespace tovu_elf

#endif  // TOVU_ELF_DROPPED_CLASS_H
