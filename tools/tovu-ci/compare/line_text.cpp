#include "compare/line_text.h"

#include <algorithm>
#include <utility>

namespace tovu_tool {

void LineText::grow(size_t more) {
  const size_t wanted = std::max({size_ + more, capacity_ * 2, size_t{256}});
  std::unique_ptr<char[]> bytes(new char[wanted]);
  if (size_ != 0) {
    std::memcpy(bytes.get(), bytes_.get(), size_);
  }
  bytes_ = std::move(bytes);
  capacity_ = wanted;
}

}  // namespace tovu_tool
