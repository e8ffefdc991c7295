/*
 * Writes the outcome of checking files, as text lines or as JSON documents, and keeps the totals
 * for the closing summary. Both per-file writers branch on the verdict, which decides whether the
 * diagnostic or readError holds the words to show. CheckSummary counts results through add, and
 * its two writers read those counts without changing them, so they belong after the last add.
 */
#include "check_output.h"

#include "diagnostic_text.h"
#include "json_line.h"
#include "quoted_text.h"
#include "utf8_text.h"

namespace tovu_tool {
namespace {

std::string count(size_t n, const char* one, const char* many) {
  return std::to_string(n) + ' ' + (n == 1 ? one : many);
}

}  // namespace

void writeCheckText(std::ostream& out, const std::string& file, const CheckResult& result) {
  std::string line = terminalText(file) + ": ";
  switch (result.verdict) {
    case CheckVerdict::kOk:
      line += "ok";
      // An accepted image can still carry a note, so ok does not mean that the diagnostic is
      // empty.
      if (result.diagnostic.noteCode != yarro_lib::DiagCode::kNone) {
        line += " (note: " + terminalText(noteText(result.diagnostic)) + ")";
      }
      break;
    case CheckVerdict::kRefused:
      line += "refused: " + terminalText(refusalText(result.diagnostic));
      break;
    case CheckVerdict::kUnreadable:
      line += result.readError;
      break;
  }
  out << line << '\n';
}

void writeCheckJson(std::ostream& out, const std::string& file, const CheckResult& result) {
  Json document = fileDocument(file);
  const yarro_lib::Diagnostic& diagnostic = result.diagnostic;
  switch (result.verdict) {
    case CheckVerdict::kOk:
      document["verdict"] = "ok";
      if (diagnostic.noteCode != yarro_lib::DiagCode::kNone) {
        document["noteCode"] = std::string(yarro_lib::codeName(diagnostic.noteCode));
        document["note"] = jsonText(withShortQuote(diagnostic.note));
      }
      break;
    case CheckVerdict::kRefused:
      document["verdict"] = "refused";
      document["code"] = std::string(yarro_lib::codeName(diagnostic.code));
      document["message"] = jsonText(withShortQuote(diagnostic.message));
      break;
    case CheckVerdict::kUnreadable:
      document["verdict"] = "unreadable";
      document["reason"] = jsonText(result.readError);
      break;
  }
  writeJsonLine(out, document);
}

void CheckSummary::add(const CheckResult& result) {
  // Each result also raises one of the three verdict counts, so these sum to files_; skipped_ is
  // not touched here.
  ++files_;
  switch (result.verdict) {
    case CheckVerdict::kOk:
      ++ok_;
      break;
    case CheckVerdict::kRefused:
      ++refused_;
      // A code seen for the first time starts from zero, so codes_ holds just the codes that
      // occurred.
      ++codes_[std::string(yarro_lib::codeName(result.diagnostic.code))];
      break;
    case CheckVerdict::kUnreadable:
      ++unreadable_;
      break;
  }
}

void CheckSummary::writeText(std::ostream& out) const {
  std::string line = "checked " + count(files_, "file", "files") + ": " + std::to_string(ok_) +
                     " ok, " + std::to_string(refused_) + " refused";
  // The first code opens the parenthesis and later ones follow a comma: two codes give " (2 A, 1
  // B)", none gives nothing.
  const char* separator = " (";
  for (const auto& [code, n] : codes_) {
    line.append(separator).append(std::to_string(n)).append(" ").append(code);
    separator = ", ";
  }
  if (!codes_.empty()) {
    line += ')';
  }
  line += ", " + std::to_string(unreadable_) + " cannot read";
  if (skipped_ != 0) {
    line += "; skipped " + count(skipped_, "entry that is not a regular file",
                                 "entries that are not regular files");
  }
  out << line << '\n';
}

void CheckSummary::writeJson(std::ostream& out) const {
  // Starting from an object keeps "codes" an object even when nothing was refused.
  Json codes = Json::object();
  for (const auto& [code, n] : codes_) {
    codes[code] = n;
  }
  Json summary = Json::object();
  summary["files"] = files_;
  summary["ok"] = ok_;
  summary["refused"] = refused_;
  summary["unreadable"] = unreadable_;
  summary["skipped"] = skipped_;
  summary["codes"] = std::move(codes);
  Json document = Json::object();
  document["summary"] = std::move(summary);
  writeJsonLine(out, document);
}

}  // namespace tovu_tool
