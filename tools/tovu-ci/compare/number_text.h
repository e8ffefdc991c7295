// Numbers appended to a line of `diff`'s output or a string, made on the
// stack: a pair has several lines with numbers, and a tree has many pairs.
#ifndef TOVU_TOOL_NUMBER_TEXT_H
#define TOVU_TOOL_NUMBER_TEXT_H

#include <charconv>
#include <cstdint>
#include <limits>
#include <string_view>

namespace tovu_tool {

// Decimal digits, with a minus sign for a negative value.
template <typename Text, typename Integer>
void appendDecimal(Text& text, Integer value) {
  char digits[std::numeric_limits<Integer>::digits10 + 2];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
  text.append(std::string_view(digits, static_cast<size_t>(end.ptr - digits)));
}

// "0x" and lower-case digits without leading zeros, as hexText writes them.
template <typename Text>
void appendHex(Text& text, uint64_t value) {
  char digits[2 + 16] = {'0', 'x'};
  const std::to_chars_result end = std::to_chars(digits + 2, digits + sizeof digits, value, 16);
  text.append(std::string_view(digits, static_cast<size_t>(end.ptr - digits)));
}

}  // namespace tovu_tool

#endif
