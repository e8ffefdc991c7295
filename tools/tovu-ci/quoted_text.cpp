/*
 * Shortens an overlong quotation inside a message without splitting a UTF-8 character, leaving the
 * words around it as they were.
 */
#include "quoted_text.h"

namespace tovu_tool {
namespace {

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string withShortQuote(std::string_view message) {
  const size_t open = message.find('"');
  const size_t close = message.rfind('"');
  if (open == std::string_view::npos || close == open) {
    return std::string(message);
  }
  const std::string_view text = message.substr(open + 1, close - open - 1);
  if (text.size() <= kQuotedBytesShown) {
    return std::string(message);
  }
  size_t cut = kQuotedBytesShown;
  // text[cut] is the first byte to be dropped. If it continues a character, the cut moves back to
  // that character's lead byte.
  while (cut > 0 && isContinuationByte(text[cut])) {
    --cut;
  }
  std::string shortened(message.substr(0, open + 1));
  shortened.append(text.substr(0, cut));
  shortened += "...\" (" + std::to_string(text.size()) + " bytes)";
  shortened.append(message.substr(close + 1));
  return shortened;
}

}  // namespace tovu_tool
