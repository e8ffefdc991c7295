// The commands of tovu-ci, one file each, which runCommand (commands.h)
// chooses from. Each writes its results to out, its errors (naming the file)
// to err, and returns the exit status.
#ifndef TOVU_TOOL_EACH_COMMAND_H
#define TOVU_TOOL_EACH_COMMAND_H

#include <ostream>
#include <string>

#include "command_line.h"
#include "exit_status.h"
#include "input/file_reader.h"

namespace tovu_tool {

// `beforeRead`, if set, is called by each read between the fstat of the file
// and the read of its bytes.
ExitStatus runCheck(const Invocation& invocation, std::ostream& out, std::ostream& err,
                    const BeforeRead& beforeRead);
ExitStatus runInfo(const Invocation& invocation, std::ostream& out, std::ostream& err);
ExitStatus runSections(const Invocation& invocation, std::ostream& out, std::ostream& err);
ExitStatus runDebug(const Invocation& invocation, std::ostream& out, std::ostream& err);
ExitStatus runFlags(const Invocation& invocation, std::ostream& out, std::ostream& err);
ExitStatus runSave(const Invocation& invocation, std::ostream& out, std::ostream& err);
ExitStatus runLoad(const Invocation& invocation, std::ostream& out, std::ostream& err);

// "tovu-ci: FILE: WHY" on err; the status of a refused input.
ExitStatus refuse(std::ostream& err, const std::string& file, const std::string& why);

}  // namespace tovu_tool

#endif
