// The facts of a restore's reason, in the order the reason holds them.
//
// A refused item (kStreamTruncated, kStreamBadHeader, kStreamWrongKind,
// kStreamWrongLength) states where it begins, its header byte, whether the
// caller asked for a pointer item, the length of the caller's field, what the
// item states (kStreamWrongLength: its length; kStreamTruncated: the bytes it
// needs from its offset on) and the bytes left from its offset. A list's own
// refusal (kListBlockTooLong, kListBlockMissing, or kAllocationFailed for
// kListBlock) states the block's length as its second fact. Either then
// states where in the list the walk was: the field (ListField) with the
// argument's index, and the compile-out's index with the function's.
// kStreamFailed states the earlier item's facts with its code in place of
// the list's place.
#ifndef TOVU_STREAM_STREAM_REASON_H
#define TOVU_STREAM_STREAM_REASON_H

#include <cstddef>
#include <cstdint>

namespace ci_compiler {

enum StreamFact : size_t {
  kItemOffset,
  kItemHeader,
  kWantedPointer,
  kFieldSize,
  kItemStates,
  kBytesLeft,
  kPlaceField,    // ListField in bits 0 to 7, the argument from bit 32
  kPlaceIndices,  // the compile-out in bits 0 to 31, the function from bit 32
  kEarlierCode = kPlaceField,
};

// The list's fields in the order a walk meets them.
enum class ListField : uint8_t {
  kListCount,
  kCompileOutArray,
  kCompileOut,
  kFuncList,
  kFuncCount,
  kFuncArray,
  kArgCount,
  kArgTypes,
  kArg,
};

}  // namespace ci_compiler

#endif  // TOVU_STREAM_STREAM_REASON_H
