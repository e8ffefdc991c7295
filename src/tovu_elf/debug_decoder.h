// The decoder the debug sections are decoded with, and the one that checks
// them: it builds no record and says where a section that does not decode
// stopped.
#ifndef TOVU_ELF_DEBUG_DECODER_H
#define TOVU_ELF_DEBUG_DECODER_H

#include "yarro_lib/io/counting_reader.h"
#include "yarro_lib/io/mem_reader.h"
#include "yarro_lib/result.h"
#include "yarro_lib/serialize/binary/decoder.h"

namespace tovu_elf {

using DebugDecoder = yarro_lib::serialize::binary::Decoder<yarro_lib::io::MemReader>;
template <typename T>
using DecodeResult = yarro_lib::Result<T, DebugDecoder::ErrTy>;

// Each section's read is written once, for either decoder; over this one it
// makes no record, allocates nothing, counts the records and keeps the first
// short read. It accepts and refuses exactly what the decoding one does.
using CheckingDecoder = yarro_lib::serialize::binary::Decoder<yarro_lib::io::CountingReader, false>;
template <typename T>
using CheckResult = yarro_lib::Result<T, CheckingDecoder::ErrTy>;

// What a read of a T over either decoder gives. The section reads are
// templates over the decoder, each instantiated for these two.
template <typename Decoder, typename T>
using ResultOf = yarro_lib::Result<T, typename Decoder::ErrTy>;

}  // namespace tovu_elf

#endif  // TOVU_ELF_DEBUG_DECODER_H
