// The library's reasons as tovu-ci writes them: the code's stable name, then
// the message of facts. The message may hold bytes from the image; text
// output passes it through terminalText, JSON through validUtf8.
#ifndef TOVU_TOOL_DIAGNOSTIC_TEXT_H
#define TOVU_TOOL_DIAGNOSTIC_TEXT_H

#include <string>

#include "yarro_lib/diagnostic.h"

namespace tovu_tool {

// "CODE: MESSAGE", or "CODE" alone when the message is empty; a long quoted
// text in the message is cut (withShortQuote).
std::string refusalText(const yarro_lib::Diagnostic& diagnostic);

// The same for the note: "CODE: NOTE", or "CODE" alone.
std::string noteText(const yarro_lib::Diagnostic& diagnostic);

}  // namespace tovu_tool

#endif
