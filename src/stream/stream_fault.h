// Why a read stream stopped: the first item it refused, kept as plain
// numbers so that refusing costs the host's calls nothing; the message is
// composed only for a caller that asks for the reason.
#ifndef TOVU_STREAM_STREAM_FAULT_H
#define TOVU_STREAM_STREAM_FAULT_H

#include <cstdint>
#include <string>

#include "yarro_lib/diagnostic.h"

namespace ci_compiler {

struct StreamFault {
  // kNone while the stream is intact; otherwise kStreamTruncated,
  // kStreamBadHeader, kStreamWrongKind or kStreamWrongLength.
  yarro_lib::DiagCode code = yarro_lib::DiagCode::kNone;
  uint32_t offset = 0;  // where the refused item (or raw read) begins
  uint8_t header = 0;   // its header byte, when there was one
  bool wantedPointer = false;
  uint32_t fieldSize = 0;  // the length the caller's field has
  // kStreamWrongLength: the length the item states. kStreamTruncated: the
  // bytes the item or read needs from offset on.
  uint64_t found = 0;
  uint32_t left = 0;  // bytes from offset to the end of the stream
};

// "item at offset 12 holds 8 bytes; the field has 4", and the like.
std::string describeFault(const StreamFault& fault);

}  // namespace ci_compiler

#endif  // TOVU_STREAM_STREAM_FAULT_H
