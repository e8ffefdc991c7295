// A stream that restores items from bytes the caller owns. The bytes may come
// from a truncated or corrupt file, so every read is bounded by the buffer,
// and an item that is not exactly what the caller asks for is malformed.
// After the first malformed item the stream transfers nothing more: the
// caller checks for a 0 result instead of guarding every step, and fault()
// says which item it was and why (reason/stream_facts.h).
#ifndef TOVU_STREAM_READ_STREAM_H
#define TOVU_STREAM_READ_STREAM_H

#include <cstdint>
#include <optional>

#include "reason/reason.h"
#include "stream/read_write_stream.h"
#include "stream/stream_item.h"
#include "tovu_ci_compiler.h"
#include "yarro_lib/io/mem_reader.h"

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
    // A list holds one small value item per argument descriptor, so an
    // intact value item is taken here, inline where the caller's size is
    // known; the rest is out of line.
    if (!isPointer && !hasFailed()) {
      const uint32_t item = decodeValueItem(rest(), field, size);
      if (item != 0) {
        pos_ += item;
        return item;
      }
    }
    return serializeItem(field, size, isPointer);
  }

  // Copies the next n bytes to dst and returns n; reads nothing and returns
  // 0 when fewer than n bytes remain or the stream has already failed.
  virtual uint32_t read(unsigned n, void* dst);

  uint32_t position() const { return pos_; }
  bool hasFailed() const { return fault_.has_value(); }
  // The first item refused; empty while none was.
  const std::optional<tovu_reason::Reason>& fault() const { return fault_; }

 private:
  uint32_t remaining() const { return size_ - pos_; }
  // A reader over the bytes from pos_, which each item is read through.
  yarro_lib::io::MemReader rest() const { return {data_ + pos_, remaining()}; }
  // serialize for pointer items, and for value items decodeValueItem did
  // not take: says why they are malformed.
  uint32_t serializeItem(void* field, unsigned size, bool isPointer);
  uint32_t serializePointer(void* field, uint32_t size);
  uint32_t refuseValue(uint32_t size);
  uint32_t readPointerPayload(void* field, uint32_t length);
  // Fails the stream with the fault of the item at pos_, which was asked for
  // as a pointer or a value of fieldSize bytes; returns 0.
  // Refusal is the facts of one of the item codes.
  template <typename Refusal>
  uint32_t fail(bool wantedPointer, uint32_t fieldSize, uint64_t found = 0);

  ciCallocFn allocFn_;
  const uint8_t* data_;
  uint32_t size_;
  uint32_t pos_ = 0;
  bool mapping_;
  std::optional<tovu_reason::Reason> fault_;
};

}  // namespace ci_compiler

#endif  // TOVU_STREAM_READ_STREAM_H
