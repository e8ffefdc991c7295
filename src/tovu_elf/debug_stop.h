// Where the read of a debug section that does not decode stopped: the facts
// of its debug/*-cut-short reason, made by the load and read back by
// whoever shows the reason, in the one order the reason holds them.
#ifndef TOVU_ELF_DEBUG_STOP_H
#define TOVU_ELF_DEBUG_STOP_H

#include <cstdint>

#include "reason/reason.h"

namespace tovu_elf {

struct DebugStop {
  uint64_t size = 0;         // of the contents in the file
  uint64_t shortAt = 0;      // where the first short read began
  uint64_t shortWanted = 0;  // and the bytes it wanted
  uint64_t records = 0;      // records begun
  uint64_t recordStart = 0;  // where the last one began
  uint64_t announced = 0;    // the count a counted section announces
  uint64_t headerSize = 0;   // sh_size
  uint64_t type = 0;         // sh_type

  // The bytes the short read found.
  uint64_t left() const { return shortAt <= size ? size - shortAt : 0; }

  tovu_reason::Reason reason(tovu_reason::Code code) const {
    return tovu_reason::Reason(code, size, shortAt, shortWanted, records, recordStart, announced,
                               headerSize, type);
  }
  static DebugStop of(const tovu_reason::Reason& r) {
    return DebugStop{r.fact(0), r.fact(1), r.fact(2), r.fact(3),
                     r.fact(4), r.fact(5), r.fact(6), r.fact(7)};
  }
};

}  // namespace tovu_elf

#endif  // TOVU_ELF_DEBUG_STOP_H
