// The decoder the debug sections are read with, and the one their reads run
// again with when a section does not decode, to say where it stopped.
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

// Each section's read is written once, for any decoder; over this one it
// counts the records and keeps the first short read.
using CountingDecoder = yarro_lib::serialize::binary::Decoder<yarro_lib::io::CountingReader>;
template <typename T>
using CountingResult = yarro_lib::Result<T, CountingDecoder::ErrTy>;

// What a read of a T over either decoder gives. The section reads are
// templates over the decoder, each instantiated for these two.
template <typename Decoder, typename T>
using ResultOf = yarro_lib::Result<T, typename Decoder::ErrTy>;

}  // namespace tovu_elf

#endif  // TOVU_ELF_DEBUG_DECODER_H
