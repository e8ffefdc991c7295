/*
 * Words the outcome of checking one image as a line of text or a line of JSON, and keeps totals
 * over many. Both writers and CheckSummary::add switch over the same verdicts, with kNotLoadable
 * and kRefused treated alike. A result with either of these must carry a refusal, because it is
 * read without a test; for kOutOfMemory it is optional. File names and refusals pass through
 * terminalText for text, and through fileDocument or jsonText for JSON.
 */
#include "output/check_output.h"

#include "output/json_line.h"
#include "output/utf8_text.h"
#include "reason_text/reason_text.h"

namespace tovu_tool {
namespace {

// 1 takes the singular; 0 takes the plural, as in "0 files".
std::string count(size_t n, const char* one, const char* many) {
  return std::to_string(n) + ' ' + (n == 1 ? one : many);
}

std::string codeOf(const WordedReason& worded) {
  return std::string(tovu_reason::codeName(worded.reason.code()));
}

std::string reasonLine(const WordedReason& worded) {
  return tovu_reason::codeAndText(worded.reason.code(), worded.text);
}

// " (note: CODE: MESSAGE)" for one note, " (notes: CODE: MESSAGE; CODE:
// MESSAGE)" for several, nothing for none.
std::string notesText(const std::vector<WordedReason>& notes) {
  if (notes.empty()) {
    return {};
  }
  std::string text = notes.size() == 1 ? " (note: " : " (notes: ";
  // Empty before the first note, so that no separator leads the list.
  const char* separator = "";
  for (const WordedReason& note : notes) {
    text.append(separator).append(terminalText(reasonLine(note)));
    separator = "; ";
  }
  return text + ")";
}

}  // namespace

void writeCheckText(std::ostream& out, const std::string& file, const CheckResult& result) {
  std::string line = terminalText(file) + ": ";
  switch (result.verdict) {
    case ImageVerdict::kKernel:
      line += "ok" + notesText(result.notes);
      break;
    case ImageVerdict::kNotLoadable:
    case ImageVerdict::kRefused:
      line += "refused: " + terminalText(reasonLine(*result.refusal));
      break;
    case ImageVerdict::kUnreadable:
      line += result.readError;
      break;
    case ImageVerdict::kOutOfMemory:
      line += "not checked: out of memory";
      // Running out of memory may come without a refusal, so it is tested here before it is read.
      if (result.refusal) {
        line += ": " + terminalText(reasonLine(*result.refusal));
      }
      break;
  }
  out << line << '\n';
}

void writeCheckJson(std::ostream& out, const std::string& file, const CheckResult& result) {
  // Already holds the file's name, and its bytes in hex when the name is not valid UTF-8.
  Json document = fileDocument(file);
  switch (result.verdict) {
    case ImageVerdict::kKernel:
      document["verdict"] = "ok";
      if (!result.notes.empty()) {
        // The first note appears twice: alone under noteCode and note, and again at the head of
        // notes. Without notes all three keys are absent.
        document["noteCode"] = codeOf(result.notes.front());
        document["note"] = jsonText(result.notes.front().text);
        document["notes"] = notesJson(result.notes);
      }
      break;
    case ImageVerdict::kNotLoadable:
    case ImageVerdict::kRefused:
      document["verdict"] = "refused";
      document["code"] = codeOf(*result.refusal);
      document["message"] = jsonText(result.refusal->text);
      break;
    case ImageVerdict::kUnreadable:
      document["verdict"] = "unreadable";
      document["reason"] = jsonText(result.readError);
      break;
    case ImageVerdict::kOutOfMemory:
      document["verdict"] = "out-of-memory";
      if (result.refusal) {
        document["code"] = codeOf(*result.refusal);
        document["message"] = jsonText(result.refusal->text);
      }
      break;
  }
  writeJsonLine(out, document);
}

Json notesJson(const std::vector<WordedReason>& notes) {
  Json list = Json::array();
  for (const WordedReason& note : notes) {
    Json entry = Json::object();
    entry["code"] = codeOf(note);
    entry["message"] = jsonText(note.text);
    list.push_back(std::move(entry));
  }
  return list;
}

void CheckSummary::add(const CheckResult& result) {
  // Skipped entries and unreadable directories are not counted here, so files_ grows in step with
  // the sum of the four verdict counters below.
  ++files_;
  switch (result.verdict) {
    case ImageVerdict::kKernel:
      ++ok_;
      break;
    case ImageVerdict::kNotLoadable:
    case ImageVerdict::kRefused:
      ++refused_;
      // Only refused images are counted by code, so these counts add up to refused_; a refusal
      // that came with kOutOfMemory is not among them.
      ++codes_[codeOf(*result.refusal)];
      break;
    case ImageVerdict::kUnreadable:
      ++unreadable_;
      break;
    case ImageVerdict::kOutOfMemory:
      ++outOfMemory_;
      break;
  }
}

void CheckSummary::writeText(std::ostream& out) const {
  std::string line = "checked " + count(files_, "file", "files") + ": " + std::to_string(ok_) +
                     " ok, " + std::to_string(refused_) + " refused";
  // The first code opens the parenthesis and the rest follow commas, as in "3 refused (2 A, 1 B)".
  // With no codes there are no parentheses at all.
  const char* separator = " (";
  for (const auto& [code, n] : codes_) {
    line.append(separator).append(std::to_string(n)).append(" ").append(code);
    separator = ", ";
  }
  if (!codes_.empty()) {
    line += ')';
  }
  line += ", " + std::to_string(unreadable_) + " cannot read";
  // The counts from here on are named only when they are not zero, unlike the ones before.
  if (outOfMemory_ != 0) {
    line += ", " + std::to_string(outOfMemory_) + " not checked for want of memory";
  }
  if (skipped_ != 0) {
    line += "; skipped " + count(skipped_, "entry that is not a regular file",
                                 "entries that are not regular files");
  }
  if (unreadableDirectories_ != 0) {
    line += "; " +
            count(unreadableDirectories_, "directory cannot be read", "directories cannot be read");
  }
  out << line << '\n';
}

// The counters are written even when zero, unlike in the text, so the summary's keys stay the same
// from run to run; only those inside codes vary.
void CheckSummary::writeJson(std::ostream& out) const {
  Json codes = Json::object();
  for (const auto& [code, n] : codes_) {
    codes[code] = n;
  }
  Json summary = Json::object();
  summary["files"] = files_;
  summary["ok"] = ok_;
  summary["refused"] = refused_;
  summary["unreadable"] = unreadable_;
  summary["outOfMemory"] = outOfMemory_;
  summary["skipped"] = skipped_;
  summary["unreadableDirectories"] = unreadableDirectories_;
  summary["codes"] = std::move(codes);
  // The single key summary tells this line from the lines for files, which have the key file
  // instead.
  Json document = Json::object();
  document["summary"] = std::move(summary);
  writeJsonLine(out, document);
}

}  // namespace tovu_tool
