/*
 * Formats a library diagnostic as its code name followed by its text, with one shared helper for
 * the refusal and the note.
 */
#include "diagnostic_text.h"

#include "quoted_text.h"

namespace tovu_tool {
namespace {

std::string codeAndText(yarro_lib::DiagCode code, const std::string& text) {
  std::string line(yarro_lib::codeName(code));
  // An empty text leaves the code name alone, without a colon.
  if (!text.empty()) {
    line += ": " + withShortQuote(text);
  }
  return line;
}

}  // namespace

std::string refusalText(const yarro_lib::Diagnostic& diagnostic) {
  return codeAndText(diagnostic.code, diagnostic.message);
}

std::string noteText(const yarro_lib::Diagnostic& diagnostic) {
  return codeAndText(diagnostic.noteCode, diagnostic.note);
}

}  // namespace tovu_tool
