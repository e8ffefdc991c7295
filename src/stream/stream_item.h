// The byte format of one serialized item: a header byte, then for a
// non-empty item a 32-bit payload length and the payload. Value items are
// encoded and decoded here and nowhere else, so the writer's fast and general
// paths and the reader's cannot drift apart.
#ifndef TOVU_STREAM_STREAM_ITEM_H
#define TOVU_STREAM_STREAM_ITEM_H

#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#include "yarro_lib/io/byte_order.h"
#include "yarro_lib/io/mem_reader.h"

namespace ci_compiler {

// Item headers. Bit 0 marks a pointer item, bit 1 an empty item (no length,
// no payload follows).
constexpr uint8_t kValueItem = 0x00;
constexpr uint8_t kPointerItem = 0x01;
constexpr uint8_t kEmptyValueItem = 0x02;
constexpr uint8_t kEmptyPointerItem = 0x03;
constexpr uint8_t kPointerBit = 0x01;

// Header byte plus the 32-bit payload length.
constexpr uint32_t kItemPrefixSize = 5;
// The payload length is stored in the byte order of the machine that wrote
// it.
constexpr bool kItemBigEndian = yarro_lib::io::kHostBigEndian;
// What an empty item (its header alone) takes and reports as transferred.
constexpr uint32_t kEmptyItemSize = 1;

// Lengths and positions on a stream are 32-bit, so neither a stream nor an
// item payload holds more.
constexpr uint64_t kLargestStreamSize = std::numeric_limits<uint32_t>::max();

// Bytes the value item of a field of size bytes takes on the stream.
constexpr uint64_t valueItemSize(uint32_t size) {
  return size == 0 ? kEmptyItemSize : uint64_t{kItemPrefixSize} + size;
}

// Writes the header and length of a non-empty item.
inline void encodeItemPrefix(uint8_t* out, uint8_t header, uint32_t length) {
  out[0] = header;
  std::memcpy(out + 1, &length, sizeof length);
}

// Writes the value item of the size bytes at field into out, which has room
// for valueItemSize(size) bytes.
inline void encodeValueItem(uint8_t* out, const void* field, uint32_t size) {
  if (size == 0) {
    out[0] = kEmptyValueItem;
    return;
  }
  encodeItemPrefix(out, kValueItem, size);
  std::memcpy(out + kItemPrefixSize, field, size);
}

// Reads the value item of a field of size bytes from the front of `in` into
// field. Returns the item's bytes, or 0 (field untouched) when `in` does not
// begin with exactly that item: a value item whose length is size and whose
// payload lies inside `in`. A field of size 0 also takes the empty value item.
inline uint32_t decodeValueItem(yarro_lib::io::MemReader in, void* field, uint32_t size) {
  // Each test of the bytes left comes before the reads it covers, which
  // then cannot fall short.
  if (!in.has(kEmptyItemSize)) {
    return 0;
  }
  const uint8_t header = *in.readUnsigned<uint8_t>(kItemBigEndian);
  if (header != kValueItem) {
    return header == kEmptyValueItem && size == 0 ? kEmptyItemSize : 0;
  }
  if (!in.has(sizeof(uint32_t) + uint64_t{size}) ||
      *in.readUnsigned<uint32_t>(kItemBigEndian) != size) {
    return 0;
  }
  if (size != 0) {
    // A copy of the caller's constant size, where a read of what remains
    // would copy a length known only at run time.
    std::memcpy(field, in.cursor, size);
  }
  return kItemPrefixSize + size;
}

}  // namespace ci_compiler

#endif  // TOVU_STREAM_STREAM_ITEM_H
