// The progress line of a long `check` on standard error: shown only on a
// terminal, and only while many files remain, so that short runs and
// redirected output never see it.
#ifndef TOVU_TOOL_PROGRESS_LINE_H
#define TOVU_TOOL_PROGRESS_LINE_H

#include <chrono>
#include <cstddef>
#include <ostream>

namespace tovu_tool {

class ProgressLine {
 public:
  // Below this many files left the run ends soon enough without one.
  static constexpr size_t kFewFiles = 300;

  // `outTerminal`: standard output goes to the same terminal, so the line
  // is taken away while results are written; `errTerminal`: whether to
  // show the line at all. `done` and `items` are the line's words: "checked"
  // and "files" for check, "compared" and "pairs" for diff.
  ProgressLine(std::ostream& out, std::ostream& err, bool outTerminal, bool errTerminal,
               size_t total, const char* done = "checked", const char* items = "files");
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  ~ProgressLine();

  // Before a result is written.
  void beforeOutput();
  // Takes the line away, before another line goes to standard error.
  void hide();
  // After the result of file number `done` (counted from 1) is written:
  // "checked DONE of TOTAL files", redrawn at most a few times a second,
  // and gone once few files remain.
  void afterOutput(size_t done);

 private:
  std::ostream& out_;
  std::ostream& err_;
  bool outTerminal_;
  bool enabled_;
  size_t total_;
  const char* doneWord_;
  const char* itemsWord_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point lastDrawn_;
};

}  // namespace tovu_tool

#endif
