// The command line of tovu-ci: which command, its options and its operands.
// Parsing checks the shape of the line only; files are looked at later.
#ifndef TOVU_TOOL_COMMAND_LINE_H
#define TOVU_TOOL_COMMAND_LINE_H

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "exit_status.h"
#include "input/file_reader.h"
#include "output/diff_class.h"

namespace tovu_tool {

struct Invocation;

// How a command runs (commands/): it writes its results to out, its errors
// (naming the file) to err, and returns the exit status.
using RunCommand = ExitStatus (*)(const Invocation& invocation, std::ostream& out,
                                  std::ostream& err);

struct Invocation {
  RunCommand run = nullptr;  // the command's
  bool json = false;         // check, info, sections, debug, load, diff: --json
  uint64_t newValue = 0;     // save, load: --value N
  unsigned jobs = 0;         // check, diff: --jobs N; 0 for one per core
  // diff: --fail-on CLASSES, the classes whose differences set the status
  DiffClassSet counted = DiffClassSet::all();
  bool brief = false;  // diff: -q, --brief
  std::vector<std::string> operands;
  // check: called by each read between the fstat of the file and the read of
  // its bytes; a test's hook, which no command line sets.
  BeforeRead beforeRead;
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
