// A forward-only cursor over bytes someone else owns.
#ifndef YARRO_LIB_IO_MEM_READER_H
#define YARRO_LIB_IO_MEM_READER_H

#include <cstdint>

#include "yarro_lib/io/byte_cursor.h"

namespace yarro_lib::io {

// The byte source of the debug decoder. Its reads are the cursor's, so a
// decode that fails with a bare error still leaves behind where it stopped.
class MemReader {
 public:
  // The bytes must outlive the reader. Null with count 0 is an exhausted reader.
  MemReader(const uint8_t* data, uint64_t size) : cursor_(data, size) {}

  // Copies up to n bytes, as many as remain, and returns how many it copied.
  uint64_t read(void* destination, uint64_t n) { return cursor_.read(destination, n); }

  uint64_t remaining() const { return cursor_.remaining(); }

  // Where the reader stands, and where a read first fell short.
  ByteCursor& cursor() { return cursor_; }
  const ByteCursor& cursor() const { return cursor_; }

 private:
  ByteCursor cursor_;
};

}  // namespace yarro_lib::io

#endif  // YARRO_LIB_IO_MEM_READER_H
