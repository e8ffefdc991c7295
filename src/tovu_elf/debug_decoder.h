// The decoder the debug sections are read with.
#ifndef TOVU_ELF_DEBUG_DECODER_H
#define TOVU_ELF_DEBUG_DECODER_H

#include "yarro_lib/io/mem_reader.h"
#include "yarro_lib/result.h"
#include "yarro_lib/serialize/binary/decoder.h"

namespace tovu_elf {

using DebugDecoder = yarro_lib::serialize::binary::Decoder<yarro_lib::io::MemReader>;
template <typename T>
using DecodeResult = yarro_lib::Result<T, DebugDecoder::ErrTy>;

}  // namespace tovu_elf

#endif  // TOVU_ELF_DEBUG_DECODER_H
