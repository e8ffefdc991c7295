#include "jobs/progress_line.h"

namespace tovu_tool {
namespace {

constexpr std::chrono::milliseconds kRedrawInterval{100};

}  // namespace

ProgressLine::ProgressLine(std::ostream& out, std::ostream& err, bool outTerminal, bool errTerminal,
                           size_t total, const char* done, const char* items)
    : out_(out),
      err_(err),
      outTerminal_(outTerminal),
      enabled_(errTerminal && total > kFewFiles),
      total_(total),
      doneWord_(done),
      itemsWord_(items) {}

ProgressLine::~ProgressLine() { hide(); }

void ProgressLine::hide() {
  if (shown_) {
    // Back to the start of the line and erase it.
    err_ << "\r\033[K" << std::flush;
    shown_ = false;
  }
}

void ProgressLine::beforeOutput() {
  if (outTerminal_) {
    hide();
  }
}

void ProgressLine::afterOutput(size_t done) {
  if (!enabled_ || total_ - done <= kFewFiles) {
    hide();
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  if (lastDrawn_ != std::chrono::steady_clock::time_point{} && now - lastDrawn_ < kRedrawInterval) {
    return;
  }
  // The results written so far reach the terminal before the line does.
  out_.flush();
  err_ << "\r\033[K" << doneWord_ << ' ' << done << " of " << total_ << ' ' << itemsWord_
       << std::flush;
  shown_ = true;
  lastDrawn_ = now;
}

}  // namespace tovu_tool
