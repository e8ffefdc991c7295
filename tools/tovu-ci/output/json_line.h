// JSON Lines: every --json output of tovu-ci is one compact document a line,
// so a stream of results can be read line by line and concatenated.
#ifndef TOVU_TOOL_JSON_LINE_H
#define TOVU_TOOL_JSON_LINE_H

#include <cstdint>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "absl/types/span.h"
#include "reason/reason.h"

namespace tovu_tool {

// Keys stay in the order they are added, which is the documented order.
using Json = nlohmann::ordered_json;

// A document that starts with the file's name: "file" in valid UTF-8 and,
// when the name is not valid UTF-8, "fileBytes" with its raw bytes in hex.
Json fileDocument(const std::string& file);

// The document on one line. Text from an image that is not valid UTF-8 is
// replaced, never thrown about.
void writeJsonLine(std::ostream& out, const Json& document);
// The same line, newline included, as a string.
std::string jsonLine(const Json& document);

// A JSON string for text from outside the tool (valid UTF-8 always).
Json jsonText(const std::string& text);

// Sets `key` to the text as jsonText makes it and, when the text is not
// valid UTF-8, `key` + "Bytes" to its raw bytes in hex, as for file names.
void setText(Json& object, const std::string& key, const std::string& text);

// Sets "code" (the code's name) and "message" (its words, from the bytes
// the reason was made from), as every refusal in JSON carries them.
void setRefusal(Json& object, const tovu_reason::Reason& reason, absl::Span<const uint8_t> input);
// The same, with the reason's words already composed.
void setRefusal(Json& object, tovu_reason::Code code, const std::string& text);

// The same for a list of texts: `key` + "Bytes" holds the hex of every
// text when any of them is not valid UTF-8, so the two lists line up.
void setTexts(Json& object, const std::string& key, const std::vector<std::string>& texts);

}  // namespace tovu_tool

#endif
