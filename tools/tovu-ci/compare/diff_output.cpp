#include "compare/diff_output.h"

#include <iomanip>

#include "output/json_line.h"
#include "output/utf8_text.h"

namespace tovu_tool {
namespace {

// Wide enough for the longest class name and a space.
constexpr int kClassWidth = 11;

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

void writeDiffText(std::ostream& out, const FilePair& pair, const PairResult& result) {
  switch (result.outcome) {
    case PairOutcome::kSame:
    case PairOutcome::kUnreadable:
      return;
    case PairOutcome::kAdded:
      out << terminalText(pair.newFile.path) << ": added\n";
      return;
    case PairOutcome::kRemoved:
      out << terminalText(pair.oldFile.path) << ": removed\n";
      return;
    case PairOutcome::kDifferent:
      break;
  }
  out << terminalText(pair.oldFile.path) << " -> " << terminalText(pair.newFile.path) << '\n';
  for (const Difference& difference : result.differences) {
    out << "  " << std::left << std::setw(kClassWidth) << diffClassName(difference.diffClass)
        << terminalText(difference.line) << '\n';
  }
}

void writeDiffJson(std::ostream& out, const FilePair& pair, const PairResult& result) {
  Json document = Json::object();
  setPath(document, "old", pair.hasOld, pair.oldFile);
  setPath(document, "new", pair.hasNew, pair.newFile);
  document["pair"] = outcomeName(result.outcome);
  if (result.outcome == PairOutcome::kUnreadable) {
    setText(document, "unreadable", result.unreadable);
    document["reason"] = jsonText(result.error);
    writeJsonLine(out, document);
    return;
  }
  Json differences = Json::array();
  for (const Difference& difference : result.differences) {
    Json entry = Json::object();
    entry["class"] = diffClassName(difference.diffClass);
    entry["what"] = jsonText(difference.what);
    entry["old"] = difference.oldValue;
    entry["new"] = difference.newValue;
    differences.push_back(std::move(entry));
  }
  document["differences"] = std::move(differences);
  writeJsonLine(out, document);
}

}  // namespace tovu_tool
