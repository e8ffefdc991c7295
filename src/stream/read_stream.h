// A stream that restores items from bytes the caller owns. The bytes may come
// from a truncated or corrupt file, so every read is bounded by the buffer,
// and an item that is not exactly what the caller asks for is malformed.
// After the first malformed item the stream transfers nothing more: the
// caller checks for a 0 result instead of guarding every step.
#ifndef TOVU_STREAM_READ_STREAM_H
#define TOVU_STREAM_READ_STREAM_H

#include <cstdint>
#include <cstring>

#include "stream/read_write_stream.h"
#include "tovu_ci_compiler.h"

namespace ci_compiler {

class ReadStream final : public ReadWriteStream {
 public:
  // allocFn null means calloc. With mapping set, pointer items point into
  // data instead of being copied out of it.
  ReadStream(const void* data, uint32_t size, ciCallocFn allocFn = nullptr, bool mapping = false);

  bool isReadStream() const override { return true; }
  bool isMapping() const override { return mapping_; }
  const void* getPtr() const override { return data_; }
  uint32_t getSize() const override { return size_; }
  uint32_t padding(void* p, unsigned n) override { return read(n, p); }
  // The item must be of the kind asked for and, unless it is the empty
  // pointer item (an absent block, stored as null), of exactly size bytes.
  // A pointer item gets a new block from allocFn; if that fails the field
  // receives null, the payload is skipped and not counted.
  uint32_t serialize(void* field, unsigned size, bool isPointer) override {
    // A list holds one small value item per argument descriptor; an intact
    // one of one or two words is copied straight out, with the same checks
    // (kind, stored length, bounds) as the general path below.
    if (!failed_ && !isPointer && (size == sizeof(uint64_t) || size == sizeof(uint32_t)) &&
        kItemPrefixSize + size <= remaining() && data_[pos_] == kValueItem &&
        storedLength() == size) {
      if (size == sizeof(uint64_t)) {
        std::memcpy(field, data_ + pos_ + kItemPrefixSize, sizeof(uint64_t));
      } else {
        std::memcpy(field, data_ + pos_ + kItemPrefixSize, sizeof(uint32_t));
      }
      pos_ += kItemPrefixSize + size;
      return kItemPrefixSize + size;
    }
    return serializeItem(field, size, isPointer);
  }

  // Copies the next n bytes to dst and returns n; reads nothing and returns
  // 0 when fewer than n bytes remain or the stream has already failed.
  virtual uint32_t read(unsigned n, void* dst);

  uint32_t position() const { return pos_; }
  bool hasFailed() const { return failed_; }

 private:
  uint32_t remaining() const { return size_ - pos_; }
  // The length word of the item at pos_; the caller has checked that it lies
  // inside the buffer.
  uint32_t storedLength() const {
    uint32_t length = 0;
    std::memcpy(&length, data_ + pos_ + 1, sizeof length);
    return length;
  }
  // serialize for every item, the one-word values it copies directly included.
  uint32_t serializeItem(void* field, unsigned size, bool isPointer);
  uint32_t malformed();
  bool readLength(uint32_t* length);
  uint32_t readPointerPayload(void* field, uint32_t length);

  ciCallocFn allocFn_;
  const uint8_t* data_;
  uint32_t size_;
  uint32_t pos_ = 0;
  bool mapping_;
  bool failed_ = false;
};

}  // namespace ci_compiler

#endif  // TOVU_STREAM_READ_STREAM_H
