#include "output/json_line.h"

#include "output/utf8_text.h"
#include "reason_text/reason_text.h"

namespace tovu_tool {

Json fileDocument(const std::string& file) {
  Json document = Json::object();
  setText(document, "file", file);
  return document;
}

std::string jsonLine(const Json& document) {
  // Strings are made valid where they are added; the replacing handler is
  // there so that one that was missed is mended instead of throwing.
  return document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
}

void writeJsonLine(std::ostream& out, const Json& document) { out << jsonLine(document); }

Json jsonText(const std::string& text) { return validUtf8(text); }

void setText(Json& object, const std::string& key, const std::string& text) {
  object[key] = validUtf8(text);
  if (!isValidUtf8(text)) {
    object[key + "Bytes"] = hexBytes(text);
  }
}

void setRefusal(Json& object, const tovu_reason::Reason& reason, absl::Span<const uint8_t> input) {
  setRefusal(object, reason.code(), tovu_reason::reasonText(reason, input));
}

void setRefusal(Json& object, tovu_reason::Code code, const std::string& text) {
  object["code"] = std::string(tovu_reason::codeName(code));
  object["message"] = jsonText(text);
}

void setTexts(Json& object, const std::string& key, const std::vector<std::string>& texts) {
  Json valid = Json::array();
  bool allValid = true;
  for (const std::string& text : texts) {
    valid.push_back(validUtf8(text));
    allValid = allValid && isValidUtf8(text);
  }
  object[key] = std::move(valid);
  if (!allValid) {
    Json raw = Json::array();
    for (const std::string& text : texts) {
      raw.push_back(hexBytes(text));
    }
    object[key + "Bytes"] = std::move(raw);
  }
}

}  // namespace tovu_tool
