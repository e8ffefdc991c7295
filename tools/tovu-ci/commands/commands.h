// The commands of tovu-ci: runCommand runs the one the command line names
// (command_line.cpp lists them). Each writes its results to out, its errors
// (naming the file) to err, and returns the exit status.
#ifndef TOVU_TOOL_COMMANDS_H
#define TOVU_TOOL_COMMANDS_H

#include <ostream>

#include "command_line.h"
#include "exit_status.h"
#include "input/file_reader.h"

namespace tovu_tool {

// `beforeRead`, if set, is called by each read of `check` between the fstat
// of the file and the read of its bytes.
ExitStatus runCommand(const Invocation& invocation, std::ostream& out, std::ostream& err,
                      const BeforeRead& beforeRead = nullptr);

}  // namespace tovu_tool

#endif
