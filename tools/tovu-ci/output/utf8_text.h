// Text from outside the tool (file names, strings in an image) made fit for
// output: every output of tovu-ci is valid UTF-8, and nothing an image holds
// reaches the terminal as a control character.
#ifndef TOVU_TOOL_UTF8_TEXT_H
#define TOVU_TOOL_UTF8_TEXT_H

#include <string>
#include <string_view>

namespace tovu_tool {

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates
// or code points above U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// The bytes with each byte that does not belong to a well-formed sequence
// replaced by U+FFFD; valid text comes back unchanged.
std::string validUtf8(std::string_view bytes);

// validUtf8, then control characters shown the way readelf shows them:
// C0 controls as ^@ to ^_, DEL as ^?, and the C1 controls U+0080 to U+009F
// as <U+0080> to <U+009F>, since a terminal acts on them too.
std::string terminalText(std::string_view bytes);

// terminalText appended to `text`, for output made in one string.
void appendTerminalText(std::string& text, std::string_view bytes);

// True when every byte is printable ASCII (0x20 to 0x7E): then the bytes
// are their own terminalText.
bool isPrintableAscii(std::string_view bytes);

// Lower-case hexadecimal digits of every byte, two a byte, no separator.
std::string hexBytes(std::string_view bytes);

}  // namespace tovu_tool

#endif
