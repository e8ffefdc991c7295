// The commands of tovu-ci. Each writes its results to out, its errors
// (naming the file) to err, and returns the exit status.
#ifndef TOVU_TOOL_COMMANDS_H
#define TOVU_TOOL_COMMANDS_H

#include <ostream>

#include "command_line.h"
#include "exit_status.h"

namespace tovu_tool {

ExitStatus runCommand(const Invocation& invocation, std::ostream& out, std::ostream& err);

}  // namespace tovu_tool

#endif
