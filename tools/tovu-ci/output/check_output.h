// What `check` writes: one line per file, and a summary at the end, as text
// or as JSON Lines.
#ifndef TOVU_TOOL_CHECK_OUTPUT_H
#define TOVU_TOOL_CHECK_OUTPUT_H

#include <cstddef>
#include <map>
#include <ostream>
#include <string>

#include "image/image_check.h"
#include "output/json_line.h"

namespace tovu_tool {

// "NAME: ok", "NAME: ok (note: CODE: NOTE)", "NAME: ok (notes: CODE: NOTE;
// CODE: NOTE)", "NAME: refused: CODE: MESSAGE", "NAME: cannot read:
// REASON" or "NAME: not checked: out of memory: CODE: MESSAGE" (the code and
// message when kernel creation ran short).
void writeCheckText(std::ostream& out, const std::string& file, const CheckResult& result);
// {"file", "verdict": "ok" | "refused" | "unreadable" | "out-of-memory",
// then "noteCode" and "note" of the first note with "notes": [{"code",
// "message"}] of all, "code" and "message" (of a refusal, or of kernel
// creation short of memory), or "reason"}.
void writeCheckJson(std::ostream& out, const std::string& file, const CheckResult& result);

// [{"code", "message"}] of each note, as "notes" holds them.
Json notesJson(const std::vector<WordedReason>& notes);

// Counts of the verdicts and of each refusal code.
class CheckSummary {
 public:
  void add(const CheckResult& result);
  // A directory of the walk whose entries cannot be read: no file, but it
  // fails the run as a file that cannot be read does.
  void addUnreadableDirectory() { ++unreadableDirectories_; }
  // Entries of the walked directories that are not regular files.
  void setSkipped(size_t skipped) { skipped_ = skipped; }
  bool allOk() const { return ok_ == files_ && unreadableDirectories_ == 0; }
  // Files not checked for want of memory: trouble of the run, not of them.
  size_t outOfMemory() const { return outOfMemory_; }

  // "checked N files: A ok, B refused (n CODE, ...), C cannot read", then
  // ", M not checked for want of memory" when M is not 0, then
  // "; skipped S entries that are not regular files" when S is not 0, then
  // "; D directories cannot be read" when D is not 0
  void writeText(std::ostream& out) const;
  // {"summary": {"files", "ok", "refused", "unreadable", "outOfMemory",
  // "skipped", "unreadableDirectories", "codes": {CODE: n}}}
  void writeJson(std::ostream& out) const;

 private:
  size_t files_ = 0;
  size_t ok_ = 0;
  size_t refused_ = 0;
  size_t unreadable_ = 0;
  size_t outOfMemory_ = 0;
  size_t skipped_ = 0;
  size_t unreadableDirectories_ = 0;
  std::map<std::string, size_t> codes_;  // by name, so the order is stable
};

}  // namespace tovu_tool

#endif
