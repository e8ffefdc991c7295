// A forward-only view of bytes someone else owns: the one reader of
// untrusted bytes.
#ifndef YARRO_LIB_IO_MEM_READER_H
#define YARRO_LIB_IO_MEM_READER_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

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
  void advance(uint64_t count) {
    cursor += count;
    remaining -= count;
  }
};

}  // namespace yarro_lib::io

#endif  // YARRO_LIB_IO_MEM_READER_H
