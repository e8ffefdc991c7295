#include "compare/byte_compare.h"

#include <algorithm>
#include <cstring>

namespace tovu_tool {

std::optional<size_t> firstDifference(absl::Span<const uint8_t> a, absl::Span<const uint8_t> b) {
  const size_t common = std::min(a.size(), b.size());
  if (common == 0 || std::memcmp(a.data(), b.data(), common) == 0) {
    return std::nullopt;
  }
  const auto mismatch = std::mismatch(a.begin(), a.begin() + common, b.begin());
  return static_cast<size_t>(mismatch.first - a.begin());
}

void appendBytesFrom(std::string& text, absl::Span<const uint8_t> bytes, size_t offset,
                     const char* separator) {
  static constexpr char kDigits[] = "0123456789abcdef";
  const size_t end = std::min(bytes.size(), offset + kShownBytes);
  const size_t separatorSize = std::strlen(separator);
  // Written in place, into room made once.
  const size_t start = text.size();
  const size_t count = end > offset ? end - offset : 0;
  text.resize(start + count * 2 + (count > 0 ? (count - 1) * separatorSize : 0));
  char* at = &text[start];
  for (size_t i = offset; i < end; ++i) {
    if (i != offset) {
      at = std::copy(separator, separator + separatorSize, at);
    }
    *at++ = kDigits[bytes[i] >> 4];
    *at++ = kDigits[bytes[i] & 0xf];
  }
}

std::string bytesFrom(absl::Span<const uint8_t> bytes, size_t offset, const char* separator) {
  std::string text;
  appendBytesFrom(text, bytes, offset, separator);
  return text;
}

}  // namespace tovu_tool
