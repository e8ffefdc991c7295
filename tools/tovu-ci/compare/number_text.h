// Decimal numbers appended to a line of `diff`'s output or a string, made on
// the stack: a pair has several lines with numbers, and a tree has many
// pairs. Hexadecimal ones are appended by appendHexText (reason_text.h).
#ifndef TOVU_TOOL_NUMBER_TEXT_H
#define TOVU_TOOL_NUMBER_TEXT_H

#include <charconv>
#include <cstddef>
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

}  // namespace tovu_tool

#endif
