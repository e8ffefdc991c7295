// A bounds-checked position in bytes someone else owns, which remembers
// where a read first fell short.
//
// The debug decoder (through MemReader), the attribute scan and the
// container reader's first bytes read through one of these. A read never
// goes past the end; a read
// that wants more than is left is a shortfall, and the first shortfall is
// kept (offset, and how many bytes that read wanted) so that whoever sees a
// bare failure later can say where the bytes ran out without the readers
// carrying an error of their own.
#ifndef YARRO_LIB_IO_BYTE_CURSOR_H
#define YARRO_LIB_IO_BYTE_CURSOR_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace yarro_lib::io {

class ByteCursor {
 public:
  // The bytes must outlive the cursor. Null with size 0 is a cursor at its end.
  ByteCursor(const uint8_t* data, uint64_t size) : start_(data), size_(size) {}

  // Copies up to n bytes, as many as are left, advances by that many and
  // returns the count. Fewer than n is a shortfall.
  uint64_t read(void* destination, uint64_t n) {
    const uint64_t count = std::min(n, remaining());
    if (count != 0) {
      std::memcpy(destination, here(), count);
      offset_ += count;
    }
    if (count != n) {
      noteShortfall(offset_ - count, n);
    }
    return count;
  }

  // Advances past up to n bytes without copying them; fewer than n is a
  // shortfall.
  uint64_t skip(uint64_t n) {
    const uint64_t count = std::min(n, remaining());
    offset_ += count;
    if (count != n) {
      noteShortfall(offset_ - count, n);
    }
    return count;
  }

  // Whether n more bytes are there; when not, a shortfall of a read of n
  // here, and nothing is consumed. A length or count from the input is
  // tested with this before anything is allocated for it.
  bool has(uint64_t n) {
    if (n <= remaining()) {
      return true;
    }
    noteShortfall(offset_, n);
    return false;
  }

  // Distance from here to the next `byte`; remaining() when there is none.
  uint64_t find(uint8_t byte) const {
    if (remaining() == 0) {
      return 0;
    }
    const void* found = std::memchr(here(), byte, remaining());
    return found == nullptr ? remaining()
                            : static_cast<uint64_t>(static_cast<const uint8_t*>(found) - here());
  }

  // How many of the bytes left are `byte`.
  size_t count(uint8_t byte) const {
    size_t found = 0;
    const uint8_t* at = here();
    const uint8_t* const end = here() + remaining();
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

  // The next unread byte; valid for remaining() bytes.
  const uint8_t* here() const { return start_ + offset_; }
  uint64_t offset() const { return offset_; }
  uint64_t remaining() const { return size_ - offset_; }
  uint64_t size() const { return size_; }

  // The first shortfall: where the read began and how many bytes it wanted.
  bool fellShort() const { return shortAt_ != kNever; }
  uint64_t shortAt() const { return shortAt_; }
  uint64_t shortWanted() const { return shortWanted_; }

  // Records of a section begin here: a decoder marks each record it starts,
  // so that a shortfall can be placed in a record as well as at a byte.
  void beginRecord() {
    ++records_;
    recordStart_ = offset_;
  }
  // Records begun so far; the last one began at recordStart().
  uint64_t records() const { return records_; }
  uint64_t recordStart() const { return recordStart_; }

 private:
  static constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();

  // Out of line, as the rare path it is. Inlined, clang 14 at -O3 merged its
  // store with the offset's store on the other path into one, and then took
  // the offset read after a successful read to be the one before it: a read
  // of one byte left remaining() unchanged (the debug decoder's replay in the
  // clang Release build showed it). Kept apart, the two stores stay distinct.
  [[gnu::noinline, gnu::cold]] void noteShortfall(uint64_t at, uint64_t wanted) {
    if (shortAt_ == kNever) {
      shortAt_ = at;
      shortWanted_ = wanted;
    }
  }

  const uint8_t* start_;
  uint64_t size_;
  uint64_t offset_ = 0;
  uint64_t shortAt_ = kNever;
  uint64_t shortWanted_ = 0;
  uint64_t records_ = 0;
  uint64_t recordStart_ = 0;
};

}  // namespace yarro_lib::io

#endif  // YARRO_LIB_IO_BYTE_CURSOR_H
