// A stream that appends items to one growable byte array. The array doubles
// its capacity as it grows, so a whole list costs amortised constant time
// per byte. Lengths and positions are 32-bit, so the stream refuses any
// write that would take it past 4294967295 bytes.
#ifndef TOVU_STREAM_WRITE_STREAM_H
#define TOVU_STREAM_WRITE_STREAM_H

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "absl/types/span.h"
#include "stream/read_write_stream.h"
#include "tovu_ci_compiler.h"

namespace ci_compiler {

class WriteStream final : public ReadWriteStream {
 public:
  // allocFn (malloc when null) allocates the blocks that flush hands out.
  explicit WriteStream(ciMallocFn allocFn = nullptr) : allocFn_(allocFn) {}

  bool isReadStream() const override { return false; }
  bool isMapping() const override { return false; }
  // Null until something is written; valid until the next write.
  const void* getPtr() const override { return length_ == 0 ? nullptr : bytes_.get(); }
  uint32_t getSize() const override { return length_; }
  uint32_t padding(void* p, unsigned n) override { return write(n, p); }
  // Writes the whole item or nothing (0) when it does not fit.
  uint32_t serialize(void* field, unsigned size, bool isPointer) override {
    // A list holds one small value item per argument descriptor, so one of
    // up to a word that fits the capacity is written here, inline where the
    // caller's size is known; every other item is out of line.
    if (!isPointer && size <= sizeof(uint64_t) && valueItemSize(size) <= capacity_ - length_) {
      encodeValueItem(bytes_.get() + length_, field, size);
      length_ += static_cast<uint32_t>(valueItemSize(size));
      return static_cast<uint32_t>(valueItemSize(size));
    }
    return serializeItem(field, size, isPointer);
  }

  // The items serialize writes for count values of one word each, in
  // order, written in one pass; returns their bytes, or 0 and writes
  // nothing when they do not all fit (serialize, item by item, then writes
  // as many as fit).
  uint32_t writeValueItems(const uint64_t* values, uint32_t count);

  // Where one field lies in a record.
  struct RecordField {
    uint32_t offset;
    uint32_t size;
  };

  // The pointer item serialize writes for the length bytes at records (an
  // array of records of recordSize bytes each), except that only the fields
  // are copied, each into its place in zeroed bytes: the alignment bytes
  // between fields go out as zero instead of whatever the caller's memory
  // held there, and the caller's records are only read. Returns the item's
  // bytes, or 0 and writes nothing when it does not fit.
  uint32_t writeRecords(const void* records, uint32_t length, uint32_t recordSize,
                        absl::Span<const RecordField> fields);

  // Appends n bytes and returns n; returns 0 and writes nothing when they do
  // not fit.
  virtual uint32_t write(unsigned n, const void* src);
  // A copy of everything written so far, from allocFn, with its length in
  // *size; null (and *size untouched) when nothing was written or the copy
  // cannot be allocated. The stream keeps its bytes.
  virtual void* flush(unsigned* size);

  // Drops every byte after the first length (no more than were written),
  // so that a later write and flush go on from there: an item sequence that
  // stops halfway is taken back whole. The capacity is kept.
  void shrinkTo(uint32_t length) {
    if (length < length_) {
      length_ = length;
    }
  }

 private:
  struct FreeBlock {
    void operator()(uint8_t* block) const { std::free(block); }
  };

  // serialize for every item, the small value items it writes inline
  // included.
  uint32_t serializeItem(void* field, unsigned size, bool isPointer);
  uint32_t serializePointer(void* field, uint32_t size);
  bool reserve(uint64_t extra);
  void append(const void* src, uint32_t n);

  ciMallocFn allocFn_;
  std::unique_ptr<uint8_t, FreeBlock> bytes_;
  uint32_t length_ = 0;
  uint32_t capacity_ = 0;
};

}  // namespace ci_compiler

#endif  // TOVU_STREAM_WRITE_STREAM_H
