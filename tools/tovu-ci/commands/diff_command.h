// `tovu-ci diff OLD NEW`: what a host sees differently between two images,
// or between the images of two trees.
#ifndef TOVU_TOOL_DIFF_COMMAND_H
#define TOVU_TOOL_DIFF_COMMAND_H

#include <ostream>

#include "command_line.h"
#include "exit_status.h"

namespace tovu_tool {

// The status as diff(1) has it: 0 when nothing counted differs, 1 when
// something does, 2 for a usage error, a file that cannot be read or an
// output that fails. `main` turns a failed standard output into 2 as well.
ExitStatus runDiff(const Invocation& invocation, std::ostream& out, std::ostream& err);

}  // namespace tovu_tool

#endif
