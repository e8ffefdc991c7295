#include "json_line.h"

#include "utf8_text.h"

namespace tovu_tool {

Json fileDocument(const std::string& file) {
  Json document = Json::object();
  document["file"] = validUtf8(file);
  if (!isValidUtf8(file)) {
    document["fileBytes"] = hexBytes(file);
  }
  return document;
}

// An indent of -1 gives the compact form, and dump escapes line breaks inside strings, so the only
// newline is the one added at the end.
void writeJsonLine(std::ostream& out, const Json& document) {
  // Strings are made valid where they are added; the replacing handler is
  // there so that one that was missed is mended instead of throwing.
  out << document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

Json jsonText(const std::string& text) { return validUtf8(text); }

}  // namespace tovu_tool
