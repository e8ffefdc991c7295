// The reader a stopped decode is run again with, to say where it stopped.
#ifndef YARRO_LIB_IO_COUNTING_READER_H
#define YARRO_LIB_IO_COUNTING_READER_H

#include <cstdint>
#include <limits>

#include "yarro_lib/io/mem_reader.h"

namespace yarro_lib::io {

// A MemReader that also keeps the first read that fell short (where it began
// and how many bytes it wanted) and counts the records a decoder marks, with
// where the last one began. Offsets count from the first byte, and come from
// the cursor.
class CountingReader : public MemReader {
 public:
  CountingReader(const uint8_t* data, uint64_t size) : MemReader(data, size), start_(data) {}

  uint64_t read(void* destination, uint64_t n) {
    const uint64_t at = offset();
    const uint64_t count = MemReader::read(destination, n);
    if (count != n) {
      noteShortfall(at, n);
    }
    return count;
  }

  bool has(uint64_t n) {
    if (MemReader::has(n)) {
      return true;
    }
    noteShortfall(offset(), n);
    return false;
  }

  void skip(uint64_t n) {
    if (n > remaining) {
      noteShortfall(offset(), n);
    }
    MemReader::skip(n);
  }

  void beginRecord() {
    ++records_;
    recordStart_ = offset();
  }

  uint64_t offset() const { return static_cast<uint64_t>(cursor - start_); }
  bool fellShort() const { return shortAt_ != kNever; }
  uint64_t shortAt() const { return shortAt_; }
  uint64_t shortWanted() const { return shortWanted_; }
  uint64_t records() const { return records_; }
  uint64_t recordStart() const { return recordStart_; }

 private:
  static constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();

  void noteShortfall(uint64_t at, uint64_t wanted) {
    if (shortAt_ == kNever) {
      shortAt_ = at;
      shortWanted_ = wanted;
    }
  }

  const uint8_t* start_;
  uint64_t shortAt_ = kNever;
  uint64_t shortWanted_ = 0;
  uint64_t records_ = 0;
  uint64_t recordStart_ = 0;
};

}  // namespace yarro_lib::io

#endif  // YARRO_LIB_IO_COUNTING_READER_H
