// Saving a compile-out list into a stream and restoring it from one.
#ifndef TOVU_STREAM_COMPILE_OUT_LIST_SERIALIZER_H
#define TOVU_STREAM_COMPILE_OUT_LIST_SERIALIZER_H

#include <cstdint>

#include "reason/reason.h"
#include "stream/read_stream.h"
#include "stream/read_write_stream.h"
#include "tovu_ci_compiler.h"

namespace ci_compiler {

// On a write stream, appends list and stores newValue into the value of
// every compile-out it has written; returns the bytes appended. A list that
// is not well formed (a null element, or a null array whose count is not 0:
// the list's, a function list's or a function's descriptors) or a stream
// that refuses an item gives 0, and the stream is left as it was before the
// call; the compile-outs written before the stop keep newValue.
//
// On a read stream, restores a list into *list and stores newValue into the
// value of every compile-out; returns the bytes consumed. A malformed
// stream, a failed allocation or a mapping stream (whose blocks the caller
// could not own) restore nothing: *list is left with count 0 and a null
// array, and the result is 0.
uint32_t serializeCompileOutList(ReadWriteStream& stream, uint64_t newValue,
                                 ciCompileOutList& list);

// The restore of serializeCompileOutList with the reason when it restores
// nothing: the field where it stopped and the stream's fault there, a block
// the list cannot do without, a block that could not be allocated, a mapping
// stream, or a stream that had already failed (reason/stream_facts.h).
tovu_reason::Outcome<uint32_t> restoreCompileOutList(ReadStream& stream, uint64_t newValue,
                                                     ciCompileOutList& list) noexcept;

}  // namespace ci_compiler

#endif  // TOVU_STREAM_COMPILE_OUT_LIST_SERIALIZER_H
