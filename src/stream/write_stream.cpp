/*
 * Appends items to a heap array that grows by realloc. Each writer works out the full size of what
 * it will append, passes it to reserve, and only then writes at length_ and advances it, so a
 * refusal leaves the contents as they were. Because reserve may move the array, addresses into it
 * are taken after that call. length_ never exceeds capacity_, and flush copies length_ bytes.
 */
#include "stream/write_stream.h"

#include <algorithm>
#include <cstring>

namespace ci_compiler {

uint32_t WriteStream::serializeItem(void* field, unsigned size, bool isPointer) {
  if (isPointer) {
    return serializePointer(field, size);
  }
  const uint64_t itemSize = valueItemSize(size);
  if (!reserve(itemSize)) {
    return 0;
  }
  encodeValueItem(bytes_.get() + length_, field, size);
  length_ += static_cast<uint32_t>(itemSize);
  return static_cast<uint32_t>(itemSize);
}

uint32_t WriteStream::serializePointer(void* field, uint32_t size) {
  if (size == 0) {
    // The pointer is not looked at: null and non-null give the same byte.
    const uint8_t header = kEmptyPointerItem;
    return write(kEmptyItemSize, &header);
  }
  const void* source = nullptr;
  // field is the address of the caller's pointer; its bytes are copied out whatever type it points
  // to.
  std::memcpy(&source, field, sizeof source);
  const uint64_t itemLength = uint64_t{kItemPrefixSize} + size;
  if (!reserve(itemLength)) {
    return 0;
  }
  encodeItemPrefix(bytes_.get() + length_, kPointerItem, size);
  length_ += kItemPrefixSize;
  append(source, size);
  return static_cast<uint32_t>(itemLength);
}

uint32_t WriteStream::writeValueItems(const uint64_t* values, uint32_t count) {
  constexpr uint64_t kItemSize = valueItemSize(sizeof(uint64_t));
  // Each item is 5 prefix bytes plus 8, so 3 values take 39; the 64-bit product cannot wrap for a
  // 32-bit count.
  const uint64_t total = kItemSize * count;
  if (count == 0 || !reserve(total)) {
    return 0;
  }
  uint8_t* out = bytes_.get() + length_;
  for (uint32_t k = 0; k < count; ++k, out += kItemSize) {
    encodeValueItem(out, &values[k], sizeof(uint64_t));
  }
  length_ += static_cast<uint32_t>(total);
  return static_cast<uint32_t>(total);
}

uint32_t WriteStream::writeRecords(const void* records, uint32_t length, uint32_t recordSize,
                                   absl::Span<const RecordField> fields) {
  if (length == 0) {
    const uint8_t header = kEmptyPointerItem;
    return write(1, &header);
  }
  const uint64_t itemLength = uint64_t{kItemPrefixSize} + length;
  if (!reserve(itemLength)) {
    return 0;
  }
  encodeItemPrefix(bytes_.get() + length_, kPointerItem, length);
  length_ += kItemPrefixSize;
  // The zeroed copy is built in the stream's own bytes, record by record.
  uint8_t* out = bytes_.get() + length_;
  const auto* in = static_cast<const uint8_t*>(records);
  std::memset(out, 0, length);
  // Only whole records are copied: with length 20 and recordSize 8 the loop stops at 16 and the
  // last 4 bytes stay zero. recordSize must not be 0, or at would never advance.
  for (uint32_t at = 0; recordSize <= length - at; at += recordSize) {
    for (const RecordField& field : fields) {
      std::memcpy(out + at + field.offset, in + at + field.offset, field.size);
    }
  }
  length_ += length;
  return static_cast<uint32_t>(itemLength);
}

uint32_t WriteStream::write(unsigned n, const void* src) {
  if (!reserve(n)) {
    return 0;
  }
  append(src, n);
  return n;
}

void* WriteStream::flush(unsigned* size) {
  if (length_ == 0) {
    return nullptr;
  }
  void* copy = allocFn_ != nullptr ? allocFn_(length_) : std::malloc(length_);
  if (copy == nullptr) {
    return nullptr;
  }
  std::memcpy(copy, bytes_.get(), length_);
  *size = length_;
  return copy;
}

// Makes room for extra more bytes, growing to the larger of twice the
// capacity and what is needed.
bool WriteStream::reserve(uint64_t extra) {
  // Subtracting from the limit avoids the wrap that length_ + extra could suffer for a huge extra.
  if (extra > kLargestStreamSize - length_) {
    return false;
  }
  const uint64_t needed = length_ + extra;
  if (needed <= capacity_) {
    return true;
  }
  // With capacity 16, length 14 and extra 5, needed is 19 and grown is 32.
  const uint64_t grown = std::min(std::max(uint64_t{2} * capacity_, needed), kLargestStreamSize);
  // realloc frees the old block itself when it succeeds, so ownership is given up first; on
  // failure the block is intact and is taken back.
  uint8_t* old = bytes_.release();
  void* moved = std::realloc(old, grown);
  if (moved == nullptr) {
    bytes_.reset(old);
    return false;
  }
  bytes_.reset(static_cast<uint8_t*>(moved));
  capacity_ = static_cast<uint32_t>(grown);
  return true;
}

void WriteStream::append(const void* src, uint32_t n) {
  if (n != 0) {
    std::memcpy(bytes_.get() + length_, src, n);
    length_ += n;
  }
}

}  // namespace ci_compiler
