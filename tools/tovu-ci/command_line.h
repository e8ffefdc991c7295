// The command line of tovu-ci: which command, its options and its operands.
// Parsing checks the shape of the line only; files are looked at later.
#ifndef TOVU_TOOL_COMMAND_LINE_H
#define TOVU_TOOL_COMMAND_LINE_H

#include <cstdint>
#include <string>
#include <vector>

#include "output/diff_class.h"

namespace tovu_tool {

enum class Command { kCheck, kInfo, kSections, kDebug, kFlags, kSave, kLoad, kDiff };

struct Invocation {
  Command command = Command::kInfo;
  bool json = false;      // check, info, sections, debug, load, diff: --json
  uint64_t newValue = 0;  // save, load: --value N
  unsigned jobs = 0;      // check, diff: --jobs N; 0 for one per core
  // diff: --fail-on CLASSES, the classes whose differences set the status
  DiffClassSet counted = DiffClassSet::all();
  bool brief = false;  // diff: -q, --brief
  std::vector<std::string> operands;
};

// What the command line asks for: run a command, print a help or version
// text, or report a usage error (message plus the help of the command).
struct ParsedCommandLine {
  enum class Kind { kRun, kHelp, kVersion, kUsageError };
  Kind kind = Kind::kUsageError;
  Invocation invocation;
  std::string text;   // kHelp: the help; kUsageError: the help to point at
  std::string error;  // kUsageError: what is wrong
};

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);

}  // namespace tovu_tool

#endif
