#include "kernel/kernel_info.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

#include "tovu_ci_compiler.h"

namespace tovu_kernel {

namespace {

// Calls visit(item) for each item in order. One pass over the text, byte by
// byte: items are a few characters long, too short for a search call per
// item to pay off.
template <typename Visit>
void forEachItem(std::string_view text, Visit&& visit) {
  size_t start = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] == ',') {
      visit(text.substr(start, at - start));
      start = at + 1;
    }
  }
  if (start < text.size()) {
    visit(text.substr(start));
  }
}

bool isWidthDigit(char c) { return c >= '1' && c <= '9'; }

// Stands for a width run too large for a 32-bit signed value. A real run
// never reads as 0 (it holds no zero digit), and no type has width 0, so the
// value falls among the unlisted widths.
constexpr uint32_t kWidthTooLarge = 0;
constexpr uint32_t kLargestWidth = std::numeric_limits<int32_t>::max();

// The first run of the digits 1 to 9, read as a decimal number: the leftmost
// longest match of "[1-9]+". A 0 ends a run, so "u10" reads 1 and "u08"
// reads 8.
std::optional<uint32_t> firstWidthRun(std::string_view item) {
  size_t at = 0;
  while (at < item.size() && !isWidthDigit(item[at])) {
    ++at;
  }
  if (at == item.size()) {
    return std::nullopt;
  }
  uint64_t value = 0;
  for (; at < item.size() && isWidthDigit(item[at]); ++at) {
    if (value <= kLargestWidth) {
      value = value * 10 + static_cast<uint64_t>(item[at] - '0');
    }
  }
  return value <= kLargestWidth ? static_cast<uint32_t>(value) : kWidthTooLarge;
}

uint64_t integerWidthBit(uint32_t width) {
  switch (width) {
    case 8:
      return CI_TYB_INT8;
    case 16:
      return CI_TYB_INT16;
    case 32:
      return CI_TYB_INT32;
    case 64:
      return CI_TYB_INT64;
    default:
      return CI_TYB_UNRECOGNISED;
  }
}

// What the type letter alone gives. "h" is not among the letters recognised
// here, so an "h" item always carries CI_TYB_UNRECOGNISED, even "h32".
uint64_t letterBits(char letter) {
  switch (letter) {
    case 'f':
      return CI_TYB_FLOAT32;
    case 'u':
      return CI_TYB_UNSIGNED;
    case 'j':
    case 's':
      return 0;
    default:
      return CI_TYB_UNRECOGNISED;
  }
}

uint64_t widthBits(char letter, uint32_t width) {
  switch (letter) {
    case 'f':
      return width == 32 ? 0 : CI_TYB_UNRECOGNISED;
    case 'u':
    case 's':
      return integerWidthBit(width);
    case 'h':
      return width == 32 ? CI_TYB_H32 : 0;
    case 'j':
      return width == 64 ? CI_TYB_J64 : 0;
    default:
      return 0;  // the letter already marked the item
  }
}

}  // namespace

// The items of forEachItem, counted without visiting them: one per comma,
// and one more when the text does not end at a comma.
uint64_t countKernelArgs(std::string_view text) {
  const auto commas = static_cast<uint64_t>(std::count(text.begin(), text.end(), ','));
  return commas + (!text.empty() && text.back() != ',' ? 1 : 0);
}

uint64_t describeKernelArg(std::string_view item) {
  if (item.empty()) {
    return CI_TYB_UNRECOGNISED | CI_TYB_VALUE;
  }
  const char letter = item.front();
  uint64_t descriptor = letterBits(letter);
  const std::optional<uint32_t> width = firstWidthRun(item);
  descriptor |= width ? widthBits(letter, *width) : CI_TYB_UNRECOGNISED;
  descriptor |= item.back() == 'p' ? CI_TYB_POINTER : CI_TYB_VALUE;
  return descriptor;
}

void describeKernelArgs(std::string_view text, uint64_t* out) {
  forEachItem(text, [&out](std::string_view item) { *out++ = describeKernelArg(item); });
}

}  // namespace tovu_kernel
