#include "commands/commands.h"

#include "commands/diff_command.h"
#include "commands/each_command.h"

namespace tovu_tool {

ExitStatus runCommand(const Invocation& invocation, std::ostream& out, std::ostream& err,
                      const BeforeRead& beforeRead) {
  switch (invocation.command) {
    case Command::kCheck:
      return runCheck(invocation, out, err, beforeRead);
    case Command::kInfo:
      return runInfo(invocation, out, err);
    case Command::kSections:
      return runSections(invocation, out, err);
    case Command::kDebug:
      return runDebug(invocation, out, err);
    case Command::kFlags:
      return runFlags(invocation, out, err);
    case Command::kSave:
      return runSave(invocation, out, err);
    case Command::kLoad:
      return runLoad(invocation, out, err);
    case Command::kDiff:
      return runDiff(invocation, out, err);
  }
  return ExitStatus::kUsage;
}

}  // namespace tovu_tool
