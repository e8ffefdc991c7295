// The text of `diff`'s lines, made a piece at a time. A line is a dozen
// short pieces (words, numbers, a name); each append to a std::string is a
// call into the C++ library, where an append here is a copy made in place
// (over the bench's trees, 3% of diff's instructions).
#ifndef TOVU_TOOL_LINE_TEXT_H
#define TOVU_TOOL_LINE_TEXT_H

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace tovu_tool {

class LineText {
 public:
  LineText() = default;
  LineText(const LineText&) = delete;
  LineText& operator=(const LineText&) = delete;
  LineText(LineText&&) noexcept = default;
  LineText& operator=(LineText&&) noexcept = default;
  ~LineText() = default;

  LineText& append(std::string_view piece) {
    if (piece.size() > capacity_ - size_) {
      return appendGrowing(piece);
    }
    if (!piece.empty()) {
      std::memcpy(bytes_.get() + size_, piece.data(), piece.size());
      size_ += piece.size();
    }
    return *this;
  }
  LineText& operator+=(char c) { return append(std::string_view(&c, 1)); }

  size_t size() const { return size_; }
  std::string_view view() const { return {bytes_.get(), size_}; }
  // Drops what follows the first `size` bytes; the room stays.
  void truncate(size_t size) { size_ = size < size_ ? size : size_; }
  void clear() { size_ = 0; }

 private:
  // append into new room, at least twice the old; the piece may lie in the
  // old room, which goes only once the piece is copied.
  LineText& appendGrowing(std::string_view piece);

  std::unique_ptr<char[]> bytes_;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace tovu_tool

#endif
