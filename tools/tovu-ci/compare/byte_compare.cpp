#include "compare/byte_compare.h"

#include <algorithm>
#include <cstring>

namespace tovu_tool {

std::optional<size_t> firstDifference(absl::Span<const uint8_t> a, absl::Span<const uint8_t> b,
                                      size_t from) {
  // memcmp a page at a time, and byte by byte only inside the page that
  // differs: one pass over large blocks, at memcmp's speed.
  constexpr size_t kChunk = 4096;
  const size_t common = std::min(a.size(), b.size());
  for (size_t at = from; at < common; at += kChunk) {
    const size_t count = std::min(kChunk, common - at);
    if (std::memcmp(a.data() + at, b.data() + at, count) != 0) {
      const auto mismatch = std::mismatch(a.begin() + at, a.begin() + at + count, b.begin() + at);
      return static_cast<size_t>(mismatch.first - a.begin());
    }
  }
  return std::nullopt;
}

namespace {

// Room for the digits of kShownBytes bytes, spaced.
using ShownDigits = char[kShownBytes * 3];

// The two digits of each byte value, "000102...ff": a byte's digits are one
// copy of two characters.
struct ByteDigits {
  char pairs[512];
  constexpr ByteDigits() : pairs() {
    constexpr char kDigits[] = "0123456789abcdef";
    for (size_t value = 0; value < 256; ++value) {
      pairs[2 * value] = kDigits[value >> 4];
      pairs[2 * value + 1] = kDigits[value & 0xf];
    }
  }
};
constexpr ByteDigits kByteDigits;

// Writes the digits into `digits`; returns how many.
size_t writeBytesFrom(ShownDigits& digits, absl::Span<const uint8_t> bytes, size_t offset,
                      bool spaced) {
  const size_t end = std::min(bytes.size(), offset + kShownBytes);
  if (offset >= end) {
    return 0;
  }
  // The first byte's digits, then a space (when spaced) and the digits of
  // each byte after it.
  char* at = digits;
  std::memcpy(at, &kByteDigits.pairs[size_t{2} * bytes[offset]], 2);
  at += 2;
  for (size_t i = offset + 1; i < end; ++i) {
    *at = ' ';
    at += spaced ? 1 : 0;
    std::memcpy(at, &kByteDigits.pairs[size_t{2} * bytes[i]], 2);
    at += 2;
  }
  return static_cast<size_t>(at - digits);
}

}  // namespace

// Made on the stack and appended at once: a line shows a few bytes.
void appendBytesFrom(std::string& text, absl::Span<const uint8_t> bytes, size_t offset,
                     bool spaced) {
  ShownDigits digits;
  text.append(digits, writeBytesFrom(digits, bytes, offset, spaced));
}

void appendBytesFrom(LineText& text, absl::Span<const uint8_t> bytes, size_t offset, bool spaced) {
  ShownDigits digits;
  text.append(std::string_view(digits, writeBytesFrom(digits, bytes, offset, spaced)));
}

std::string bytesFrom(absl::Span<const uint8_t> bytes, size_t offset, bool spaced) {
  std::string text;
  appendBytesFrom(text, bytes, offset, spaced);
  return text;
}

}  // namespace tovu_tool
