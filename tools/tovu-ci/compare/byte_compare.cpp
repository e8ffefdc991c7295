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
  const size_t end = std::min(bytes.size(), offset + kShownBytes);
  static constexpr char kDigits[] = "0123456789abcdef";
  for (size_t i = offset; i < end; ++i) {
    text.append(i == offset ? "" : separator);
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0xf];
  }
}

std::string bytesFrom(absl::Span<const uint8_t> bytes, size_t offset, const char* separator) {
  std::string text;
  appendBytesFrom(text, bytes, offset, separator);
  return text;
}

}  // namespace tovu_tool
