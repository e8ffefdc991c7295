// A forward-only cursor over bytes someone else owns.
#ifndef YARRO_LIB_IO_MEM_READER_H
#define YARRO_LIB_IO_MEM_READER_H

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace yarro_lib::io {

class MemReader {
 public:
  // The bytes must outlive the reader. Null with count 0 is an exhausted reader.
  MemReader(const uint8_t* data, uint64_t size) : cursor_(data), remaining_(size) {}

  // Copies up to n bytes, as many as remain, and returns how many it copied.
  uint64_t read(void* destination, uint64_t n) {
    const uint64_t count = std::min(n, remaining_);
    if (count != 0) {
      std::memcpy(destination, cursor_, count);
      cursor_ += count;
      remaining_ -= count;
    }
    return count;
  }

  uint64_t remaining() const { return remaining_; }

 private:
  const uint8_t* cursor_;
  uint64_t remaining_;
};

}  // namespace yarro_lib::io

#endif  // YARRO_LIB_IO_MEM_READER_H
