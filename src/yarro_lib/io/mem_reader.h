// A forward-only view of bytes someone else owns: the one reader of
// untrusted bytes.
#ifndef YARRO_LIB_IO_MEM_READER_H
#define YARRO_LIB_IO_MEM_READER_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "yarro_lib/io/byte_order.h"

namespace yarro_lib::io {

// Reading consumes bytes from the front: `cursor` moves forward and
// `remaining` shrinks by as much. A read never passes the end; one that
// wants more than is left takes what is there and leaves the reader
// exhausted, so every read after it fails as well.
class MemReader {
 public:
  // The bytes must outlive the reader. Null with count 0 is an exhausted reader.
  MemReader(const uint8_t* data, uint64_t size) : cursor(data), remaining(size) {}

  const uint8_t* cursor;  // the next unread byte
  uint64_t remaining;     // the bytes not read yet

  // Copies up to n bytes, as many as remain, advances by that many and
  // returns how many it copied.
  uint64_t read(void* destination, uint64_t n) {
    const uint64_t count = std::min(n, remaining);
    if (count != 0) {
      std::memcpy(destination, cursor, static_cast<size_t>(count));
      advance(count);
    }
    return count;
  }

  // The next sizeof(U) bytes as one unsigned integer, most significant byte
  // first when `bigEndian`. Empty when fewer remain, which leaves the reader
  // exhausted like any short read.
  template <typename U>
  std::optional<U> readUnsigned(bool bigEndian) {
    if (!has(sizeof(U))) {
      advance(remaining);
      return std::nullopt;
    }
    const U value = loadUnsigned<U>(cursor, bigEndian);
    advance(sizeof(U));
    return value;
  }

  // The next n bytes, passed over and seen in place. Empty when fewer
  // remain, which leaves the reader exhausted.
  std::optional<std::string_view> readBytes(uint64_t n) {
    if (!has(n)) {
      advance(remaining);
      return std::nullopt;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(cursor), static_cast<size_t>(n));
    advance(n);
    return bytes;
  }

  // A length-prefixed string: an 8-byte little-endian length, then that
  // many bytes taken as they are. The length is tested against the bytes
  // left before anything is made of it.
  std::optional<std::string_view> readPrefixedString() {
    const std::optional<uint64_t> length = readUnsigned<uint64_t>(false);
    return length ? readBytes(*length) : std::nullopt;
  }

  // A zero-terminated string: the bytes up to the next zero byte, which is
  // consumed too. Empty when no zero byte remains; every byte is then
  // consumed, as a read byte by byte would.
  std::optional<std::string_view> readZeroTerminated() {
    const uint64_t length = find(0);
    if (length == remaining) {
      advance(remaining);
      return std::nullopt;
    }
    const std::string_view text(reinterpret_cast<const char*>(cursor), static_cast<size_t>(length));
    advance(length + 1);
    return text;
  }

  // Unsigned LEB128 as DWARF writes it, with a 64-bit number's limit of ten
  // bytes, the tenth carrying only bit 63. A longer or wider encoding is 0:
  //   - a tenth byte with any of the bits 0x7E set is not consumed, so the
  //     next read starts at that byte;
  //   - a tenth byte with the continuation bit is consumed and no eleventh
  //     byte is read.
  // Empty when the bytes end inside the encoding, which leaves the reader
  // exhausted.
  std::optional<uint64_t> readULEB128() {
    uint64_t value = 0;
    for (uint64_t count = 0;; ++count) {
      if (count == remaining) {
        advance(remaining);
        return std::nullopt;
      }
      const uint8_t byte = cursor[count];
      if (count == kULEB128LastByte) {
        if ((byte & 0x7E) != 0) {
          advance(count);
          return 0;
        }
        advance(count + 1);
        return (byte & 0x80) != 0 ? 0 : value | uint64_t{byte} << 63;
      }
      value |= uint64_t{static_cast<uint8_t>(byte & 0x7F)} << (7 * count);
      if ((byte & 0x80) == 0) {
        advance(count + 1);
        return value;
      }
    }
  }

  // The most bytes a ULEB128 read looks at.
  static constexpr uint64_t kULEB128MaxBytes = 10;

  // Whether n more bytes are there; consumes nothing. A length or count from
  // the input is tested with this before anything is allocated for it.
  bool has(uint64_t n) const { return n <= remaining; }

  // Passes over up to n bytes without copying them.
  void skip(uint64_t n) { advance(std::min(n, remaining)); }

  // Distance to the next `byte`; `remaining` when there is none.
  uint64_t find(uint8_t byte) const {
    if (remaining == 0) {
      return 0;
    }
    const void* found = std::memchr(cursor, byte, static_cast<size_t>(remaining));
    return found == nullptr ? remaining
                            : static_cast<uint64_t>(static_cast<const uint8_t*>(found) - cursor);
  }

  // How many of the bytes left are `byte`.
  size_t count(uint8_t byte) const {
    size_t found = 0;
    const uint8_t* at = cursor;
    const uint8_t* const end = cursor + remaining;
    while (at != end) {
      const void* next = std::memchr(at, byte, static_cast<size_t>(end - at));
      if (next == nullptr) {
        break;
      }
      ++found;
      at = static_cast<const uint8_t*>(next) + 1;
    }
    return found;
  }

  // Records are counted only by a reader that explains a stop
  // (CountingReader); this one reads them like any other bytes.
  void beginRecord() {}

 private:
  static constexpr uint64_t kULEB128LastByte = kULEB128MaxBytes - 1;

  void advance(uint64_t count) {
    cursor += count;
    remaining -= count;
  }
};

}  // namespace yarro_lib::io

#endif  // YARRO_LIB_IO_MEM_READER_H
