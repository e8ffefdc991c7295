// Readable names of argument type descriptors and executable-information
// flags, shared by the text and JSON output.
#ifndef TOVU_TOOL_NAMES_H
#define TOVU_TOOL_NAMES_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tovu_tool {

// The argument's type as a host would write it: "u8", "s32", "f32", "h32",
// "j64", with "*" appended when it is passed by pointer; "?" when the
// descriptor carries CI_TYB_UNRECOGNISED or names no type this tool knows.
std::string readableType(uint64_t descriptor);

// readableType without the pointer mark, and whether it has one.
std::string_view readableBaseType(uint64_t descriptor);
bool passedByPointer(uint64_t descriptor);

// readableType appended to `text` (a string, or a line of text), made
// without a string of its own.
template <typename Text>
void appendReadableType(Text& text, uint64_t descriptor) {
  text.append(readableBaseType(descriptor));
  if (passedByPointer(descriptor)) {
    text.append(std::string_view("*"));
  }
}

// Whether two descriptors have one readableType.
bool sameReadableType(uint64_t a, uint64_t b);

// The names of the set flags, lowest bit first. The all-ones word stands for
// missing information and is named CI_EXFB_UNKNOWN alone.
std::vector<std::string> exeInfoFlagNames(uint64_t flags);

}  // namespace tovu_tool

#endif
