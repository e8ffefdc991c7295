/*
 * Moves a line's text into a larger block when a piece does not fit.
 */
#include "compare/line_text.h"

#include <algorithm>
#include <utility>

namespace tovu_tool {

LineText& LineText::appendGrowing(std::string_view piece) {
  // At 250 of 256 bytes, a 10-byte piece gets 512, a 600-byte one 850.
  const size_t wanted = std::max({size_ + piece.size(), capacity_ * 2, size_t{256}});
  std::unique_ptr<char[]> bytes(new char[wanted]);
  if (size_ != 0) {
    std::memcpy(bytes.get(), bytes_.get(), size_);
  }
  std::memcpy(bytes.get() + size_, piece.data(), piece.size());
  bytes_ = std::move(bytes);
  size_ += piece.size();
  capacity_ = wanted;
  return *this;
}

}  // namespace tovu_tool
