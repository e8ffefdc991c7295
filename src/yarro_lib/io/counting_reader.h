// The reader a stopped decode is run again with, to say where it stopped.
#ifndef YARRO_LIB_IO_COUNTING_READER_H
#define YARRO_LIB_IO_COUNTING_READER_H

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "yarro_lib/io/mem_reader.h"

namespace yarro_lib::io {

// A MemReader whose typed reads also keep the first read that fell short
// (where it began and how many bytes it wanted), and which counts the
// records a decoder marks, with where the last one began. A decoder
// templated on the reader calls these reads in place of MemReader's; the
// untyped ones, which would pass a shortfall by, are not offered. Offsets
// count from the first byte, and come from the cursor.
class CountingReader : public MemReader {
 public:
  CountingReader(const uint8_t* data, uint64_t size) : MemReader(data, size), start_(data) {}

  template <typename U>
  std::optional<U> readUnsigned(bool bigEndian) {
    const uint64_t at = offset();
    std::optional<U> value = MemReader::readUnsigned<U>(bigEndian);
    if (!value) {
      noteShortfall(at, sizeof(U));
    }
    return value;
  }

  std::optional<std::string_view> readBytes(uint64_t n) {
    const uint64_t at = offset();
    std::optional<std::string_view> bytes = MemReader::readBytes(n);
    if (!bytes) {
      noteShortfall(at, n);
    }
    return bytes;
  }

  // Short in its length, or in the bytes the length asks for.
  std::optional<std::string_view> readPrefixedString() {
    const std::optional<uint64_t> length = readUnsigned<uint64_t>(false);
    return length ? readBytes(*length) : std::nullopt;
  }

  // Short by its zero byte: it wanted one byte more than remained.
  std::optional<std::string_view> readZeroTerminated() {
    const uint64_t at = offset();
    const uint64_t wanted = remaining + 1;
    std::optional<std::string_view> text = MemReader::readZeroTerminated();
    if (!text) {
      noteShortfall(at, wanted);
    }
    return text;
  }

  uint64_t read(void* destination, uint64_t n) = delete;
  void skip(uint64_t n) = delete;
  std::optional<uint64_t> readULEB128() = delete;

  void beginRecord() {
    ++records_;
    recordStart_ = offset();
  }

  uint64_t offset() const { return static_cast<uint64_t>(cursor - start_); }
  // kNever while no read fell short.
  uint64_t shortAt() const { return shortAt_; }
  uint64_t shortWanted() const { return shortWanted_; }
  uint64_t records() const { return records_; }
  uint64_t recordStart() const { return recordStart_; }

  static constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();

 private:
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
