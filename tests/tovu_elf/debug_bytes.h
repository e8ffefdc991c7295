// Byte builders for debug-section contents in tests.
#ifndef TOVU_TESTS_TOVU_ELF_DEBUG_BYTES_H
#define TOVU_TESTS_TOVU_ELF_DEBUG_BYTES_H

#include <string>

#include "support/image_writer.h"
#include "tovu_elf/debug_decoder.h"

namespace tovu_test {

// The second argument is the width in bytes.
inline Bytes u8(uint64_t value) { return littleEndian(value, 1); }
inline Bytes u16(uint64_t value) { return littleEndian(value, 2); }
inline Bytes u32(uint64_t value) { return littleEndian(value, 4); }
inline Bytes u64(uint64_t value) { return littleEndian(value, 8); }
// An eight-byte length and then the text without a terminator: str("ab") takes 10 bytes.
inline Bytes str(const std::string& text) { return concat({u64(text.size()), bytesOf(text)}); }
// No length, just a closing zero byte: cstr("ab") takes 3 bytes.
inline Bytes cstr(const std::string& text) { return concat({bytesOf(text), {0}}); }

// Runs `read` over the bytes.
template <typename Record>
tovu_elf::DecodeResult<Record> decodeWith(
    tovu_elf::DecodeResult<Record> (*read)(tovu_elf::DebugDecoder&), const Bytes& bytes) {
  // A new reader for each call means decoding starts at the first byte. `bytes` must stay alive
  // until `read` returns.
  yarro_lib::io::MemReader reader(bytes.data(), bytes.size());
  tovu_elf::DebugDecoder decoder(reader);
  return read(decoder);
}

}  // namespace tovu_test

#endif  // TOVU_TESTS_TOVU_ELF_DEBUG_BYTES_H
