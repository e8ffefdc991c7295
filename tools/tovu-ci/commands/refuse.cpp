/*
 * Writes the one-line refusal on err and picks the exit status for it.
 */
#include "commands/each_command.h"

#include "output/utf8_text.h"

namespace tovu_tool {

ExitStatus refuse(std::ostream& err, const std::string& file, const std::string& why) {
  // Only `file` goes through terminalText here; `why` is written as given, so callers convert text
  // taken from an input.
  err << "tovu-ci: " << terminalText(file) << ": " << why << '\n';
  return ExitStatus::kRefused;
}

ExitStatus refuseImage(std::ostream& err, const std::string& file, const KernelCreation& creation) {
  refuse(err, file, terminalText(refusalLine(creation)));
  return creation.verdict == ImageVerdict::kOutOfMemory ? ExitStatus::kUsage : ExitStatus::kRefused;
}

}  // namespace tovu_tool
