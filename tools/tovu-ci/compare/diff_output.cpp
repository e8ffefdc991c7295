#include "compare/diff_output.h"

#include "output/json_line.h"
#include "output/utf8_text.h"

namespace tovu_tool {
namespace {

const char* outcomeName(PairOutcome outcome) {
  switch (outcome) {
    case PairOutcome::kSame:
      return "same";
    case PairOutcome::kDifferent:
      return "different";
    case PairOutcome::kAdded:
      return "added";
    case PairOutcome::kRemoved:
      return "removed";
    case PairOutcome::kUnreadable:
      return "unreadable";
  }
  return "";
}

// The side's path as `check` keeps a file name, or null.
void setPath(Json& document, const char* key, bool present, const WalkedFile& file) {
  if (present) {
    setText(document, key, file.path);
  } else {
    document[key] = nullptr;
  }
}

}  // namespace

std::string diffText(const FilePair& pair, const PairResult& result,
                     const DifferenceList& differences) {
  std::string text;
  switch (result.outcome) {
    case PairOutcome::kSame:
    case PairOutcome::kUnreadable:
      return text;
    case PairOutcome::kAdded:
      appendTerminalText(text, pair.newFile.path);
      return text.append(": added\n");
    case PairOutcome::kRemoved:
      appendTerminalText(text, pair.oldFile.path);
      return text.append(": removed\n");
    case PairOutcome::kDifferent:
      break;
  }
  const std::string_view lines = differences.lines();
  text.reserve(pair.oldFile.path.size() + pair.newFile.path.size() + 5 + lines.size());
  appendTerminalText(text, pair.oldFile.path);
  text.append(" -> ");
  appendTerminalText(text, pair.newFile.path);
  return text.append("\n").append(lines);
}

std::string diffJson(const FilePair& pair, const PairResult& result, DifferenceList& differences) {
  Json document = Json::object();
  setPath(document, "old", pair.hasOld, pair.oldFile);
  setPath(document, "new", pair.hasNew, pair.newFile);
  document["pair"] = outcomeName(result.outcome);
  if (result.outcome == PairOutcome::kUnreadable) {
    setText(document, "unreadable", result.unreadable);
    document["reason"] = jsonText(result.error);
  } else {
    document["differences"] = differences.takeEntries();
  }
  return jsonLine(document);
}

}  // namespace tovu_tool
