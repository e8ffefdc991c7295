// The commands of tovu-ci, one file each (diff's in diff_command.h), which
// the table of commands (command_line.cpp) names for runCommand
// (commands.h). Each writes its results to out, its errors (naming the file)
// to err, and returns the exit status.
#ifndef TOVU_TOOL_EACH_COMMAND_H
#define TOVU_TOOL_EACH_COMMAND_H

#include <ostream>
#include <string>

#include "command_line.h"
#include "exit_status.h"
#include "image/kernel_image.h"

namespace tovu_tool {

ExitStatus runCheck(const Invocation& invocation, std::ostream& out, std::ostream& err);
ExitStatus runInfo(const Invocation& invocation, std::ostream& out, std::ostream& err);
ExitStatus runSections(const Invocation& invocation, std::ostream& out, std::ostream& err);
ExitStatus runDebug(const Invocation& invocation, std::ostream& out, std::ostream& err);
ExitStatus runFlags(const Invocation& invocation, std::ostream& out, std::ostream& err);
ExitStatus runSave(const Invocation& invocation, std::ostream& out, std::ostream& err);
ExitStatus runLoad(const Invocation& invocation, std::ostream& out, std::ostream& err);

// "tovu-ci: FILE: WHY" on err; the status of a refused input.
ExitStatus refuse(std::ostream& err, const std::string& file, const std::string& why);

// The same for an image that made no kernel, with the words of the step that
// refused; a kernel creation short of memory is trouble, not a refusal.
ExitStatus refuseImage(std::ostream& err, const std::string& file, const KernelCreation& creation);

}  // namespace tovu_tool

#endif
