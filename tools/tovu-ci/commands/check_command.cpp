#include "commands/each_command.h"

#include <unistd.h>

#include <optional>

#include "input/file_walk.h"
#include "jobs/check_run.h"
#include "jobs/progress_line.h"
#include "output/check_output.h"

namespace tovu_tool {

ExitStatus runCheck(const Invocation& invocation, std::ostream& out, std::ostream& err) {
  CheckSummary summary;
  const unsigned jobs = invocation.jobs != 0 ? invocation.jobs : defaultJobs();
  std::optional<ProgressLine> progress;
  const auto sink = [&](size_t index, const WalkedFile& file, const CheckResult& result) {
    if (progress) {
      progress->beforeOutput();
    }
    if (invocation.json) {
      writeCheckJson(out, file.path, result);
    } else {
      writeCheckText(out, file.path, result);
    }
    if (file.directory) {
      summary.addUnreadableDirectory();
    } else {
      summary.add(result);
    }
    if (progress) {
      progress->afterOutput(index + 1);
    }
    // Standard output that fails ends the run: nothing more can be told.
    return static_cast<bool>(out);
  };
  if (::isatty(STDERR_FILENO) == 1) {
    // The progress line tells the total, so the walk comes first.
    const FileList list = collectFiles(invocation.operands);
    summary.setSkipped(list.skipped);
    progress.emplace(out, err, ::isatty(STDOUT_FILENO) == 1, true, list.files.size());
    checkInOrder(list.files, jobs, sink, invocation.beforeRead);
  } else {
    // With no progress line to show, the checks begin while the walk goes on.
    summary.setSkipped(checkWalkInOrder(invocation.operands, jobs, sink, invocation.beforeRead));
  }
  if (invocation.json) {
    summary.writeJson(out);
  } else {
    summary.writeText(out);
  }
  if (summary.outOfMemory() != 0) {
    return ExitStatus::kUsage;
  }
  return summary.allOk() ? ExitStatus::kSuccess : ExitStatus::kRefused;
}

}  // namespace tovu_tool
