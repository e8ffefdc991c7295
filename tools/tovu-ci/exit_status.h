// Exit statuses of tovu-ci, the same for every command.
#ifndef TOVU_TOOL_EXIT_STATUS_H
#define TOVU_TOOL_EXIT_STATUS_H

namespace tovu_tool {

enum class ExitStatus : int {
  kSuccess = 0,  // every input was accepted
  kRefused = 1,  // an input could not be read, loaded, turned into a kernel or restored
  kUsage = 2,    // the command line itself is wrong, or an output could not be written
};

}  // namespace tovu_tool

#endif
