// Text of the image that a message quotes, cut to a length a line can
// carry: a stack size text of a million bytes would otherwise make a line of
// a million characters.
#ifndef TOVU_TOOL_QUOTED_TEXT_H
#define TOVU_TOOL_QUOTED_TEXT_H

#include <cstddef>
#include <string>
#include <string_view>

namespace tovu_tool {

// The most bytes of a quoted text a message shows.
constexpr size_t kQuotedBytesShown = 32;

// The message with its quoted text ("..." between its first and its last
// double quote, so quotes inside the text are part of it) cut after
// kQuotedBytesShown bytes, at the start of a UTF-8 sequence, and followed by
// its length: `text "12345..." (1000000 bytes) is not ...`. A message whose
// quoted text is short enough, or that quotes nothing, is returned as it is.
std::string withShortQuote(std::string_view message);

}  // namespace tovu_tool

#endif
