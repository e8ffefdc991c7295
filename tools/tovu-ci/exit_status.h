// Exit statuses of tovu-ci, the same for every command but `diff`, which has
// them as diff(1) and cmp(1) do: 0 the same, 1 different, 2 trouble.
#ifndef TOVU_TOOL_EXIT_STATUS_H
#define TOVU_TOOL_EXIT_STATUS_H

namespace tovu_tool {

enum class ExitStatus : int {
  kSuccess = 0,  // every input was accepted
  kRefused = 1,  // an input could not be read, loaded, turned into a kernel or restored
  kDiffers = 1,  // diff: something counted differs
  kUsage = 2,    // the command line itself is wrong, or an output could not be written;
                 // for diff also an input that could not be read; and kernel creation short
                 // of memory, which says nothing of the image
};

// The status of a run whose inputs gave both: trouble before a refusal.
inline ExitStatus worse(ExitStatus a, ExitStatus b) {
  return static_cast<int>(a) >= static_cast<int>(b) ? a : b;
}

}  // namespace tovu_tool

#endif
