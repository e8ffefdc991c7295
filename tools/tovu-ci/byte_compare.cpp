/*
 * Finds where two byte spans first differ and turns a short run of bytes, from a given offset,
 * into hex text.
 */
#include "byte_compare.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tovu_tool {

std::optional<size_t> firstDifference(absl::Span<const uint8_t> a, absl::Span<const uint8_t> b) {
  const size_t common = std::min(a.size(), b.size());
  // Only the shared length is compared: spans of 4 and 6 bytes whose first 4 agree give nullopt.
  if (common == 0 || std::memcmp(a.data(), b.data(), common) == 0) {
    return std::nullopt;
  }
  const auto mismatch = std::mismatch(a.begin(), a.begin() + common, b.begin());
  return static_cast<size_t>(mismatch.first - a.begin());
}

std::string bytesFrom(absl::Span<const uint8_t> bytes, size_t offset, const char* separator) {
  std::string text;
  // An offset at or past the end leaves the text empty.
  const size_t end = std::min(bytes.size(), offset + kShownBytes);
  for (size_t i = offset; i < end; ++i) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
    text.append(i == offset ? "" : separator).append(pair);
  }
  return text;
}

}  // namespace tovu_tool
