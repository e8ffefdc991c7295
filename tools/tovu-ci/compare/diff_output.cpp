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
    case PairOutcome::kOutOfMemory:
      return "out-of-memory";
  }
  return "";
}

const char* sideName(ShortSide side) {
  switch (side) {
    case ShortSide::kPair:
      return "pair";
    case ShortSide::kOld:
      return "old";
    case ShortSide::kNew:
      return "new";
    case ShortSide::kBoth:
      return "both";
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

// "OLD -> NEW", made fit for the terminal.
void appendHeading(std::string& text, const FilePair& pair) {
  appendTerminalText(text, pair.oldFile.path);
  text.append(" -> ");
  appendTerminalText(text, pair.newFile.path);
}

// The names of the classes found, in the order of their lines.
std::vector<const char*> classNames(const DiffClassSet& found) {
  std::vector<const char*> names;
  for (const DiffClassName& entry : kDiffClassNames) {
    if (found.has(entry.diffClass)) {
      names.push_back(entry.name);
    }
  }
  return names;
}

constexpr size_t outcomeIndex(PairOutcome outcome) { return static_cast<size_t>(outcome); }

}  // namespace

std::string diffText(const FilePair& pair, const PairResult& result,
                     const DifferenceList& differences, DiffDetail detail) {
  std::string text;
  switch (result.outcome) {
    case PairOutcome::kSame:
    case PairOutcome::kUnreadable:
    case PairOutcome::kOutOfMemory:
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
  if (detail == DiffDetail::kBrief) {
    appendHeading(text, pair);
    const char* separator = ": different (";
    for (const char* name : classNames(differences.classes())) {
      text.append(separator).append(name);
      separator = ", ";
    }
    return text.append(")\n");
  }
  const std::string_view lines = differences.lines();
  text.reserve(pair.oldFile.path.size() + pair.newFile.path.size() + 5 + lines.size());
  appendHeading(text, pair);
  return text.append("\n").append(lines);
}

std::string diffJson(const FilePair& pair, const PairResult& result, DifferenceList& differences,
                     DiffDetail detail) {
  if (detail == DiffDetail::kBrief && result.outcome == PairOutcome::kSame) {
    return {};
  }
  Json document = Json::object();
  setPath(document, "old", pair.hasOld, pair.oldFile);
  setPath(document, "new", pair.hasNew, pair.newFile);
  document["pair"] = outcomeName(result.outcome);
  if (result.outcome == PairOutcome::kUnreadable) {
    setText(document, "unreadable", result.unreadable);
    document["reason"] = jsonText(result.error);
  } else if (result.outcome == PairOutcome::kOutOfMemory) {
    document["side"] = sideName(result.shortSide);
    document["reason"] = jsonText(result.error);
  } else if (detail == DiffDetail::kBrief) {
    Json classes = Json::array();
    for (const char* name : classNames(differences.classes())) {
      classes.push_back(name);
    }
    document["classes"] = std::move(classes);
  } else {
    document["differences"] = differences.takeEntries();
  }
  return jsonLine(document);
}

std::string shortageLine(const FilePair& pair, const PairResult& result) {
  std::string line = "tovu-ci: ";
  appendHeading(line, pair);
  line.append(": not compared: out of memory");
  switch (result.shortSide) {
    case ShortSide::kPair:
      break;
    case ShortSide::kOld:
      line.append(" creating the old kernel");
      break;
    case ShortSide::kNew:
      line.append(" creating the new kernel");
      break;
    case ShortSide::kBoth:
      line.append(" creating both kernels");
      break;
  }
  if (!result.error.empty()) {
    line.append(": ");
    appendTerminalText(line, result.error);
  }
  return line.append("\n");
}

void DiffSummary::add(PairOutcome outcome) {
  ++pairs_;
  ++counts_[outcomeIndex(outcome)];
}

std::string DiffSummary::text() const {
  std::string line = "compared " + std::to_string(pairs_) + (pairs_ == 1 ? " pair: " : " pairs: ");
  const PairOutcome outcomes[] = {PairOutcome::kSame, PairOutcome::kDifferent, PairOutcome::kAdded,
                                  PairOutcome::kRemoved, PairOutcome::kUnreadable};
  for (const PairOutcome outcome : outcomes) {
    line.append(std::to_string(counts_[outcomeIndex(outcome)])).append(" ");
    line.append(outcomeName(outcome)).append(", ");
  }
  line.append(std::to_string(counts_[outcomeIndex(PairOutcome::kOutOfMemory)]));
  line.append(" out of memory, ").append(std::to_string(skipped_.size())).append(" skipped\n");
  return line;
}

std::string DiffSummary::json() const {
  Json summary = Json::object();
  summary["pairs"] = pairs_;
  summary["same"] = counts_[outcomeIndex(PairOutcome::kSame)];
  summary["different"] = counts_[outcomeIndex(PairOutcome::kDifferent)];
  summary["added"] = counts_[outcomeIndex(PairOutcome::kAdded)];
  summary["removed"] = counts_[outcomeIndex(PairOutcome::kRemoved)];
  summary["unreadable"] = counts_[outcomeIndex(PairOutcome::kUnreadable)];
  summary["outOfMemory"] = counts_[outcomeIndex(PairOutcome::kOutOfMemory)];
  summary["skipped"] = skipped_.size();
  Json entries = Json::array();
  for (const std::string& path : skipped_) {
    Json entry = Json::object();
    setText(entry, "path", path);
    entries.push_back(std::move(entry));
  }
  summary["skippedEntries"] = std::move(entries);
  Json document = Json::object();
  document["summary"] = std::move(summary);
  return jsonLine(document);
}

}  // namespace tovu_tool
