// The verdict of `check` on one file: the library's own answer, from one
// call of kernel creation with its reason.
#ifndef TOVU_TOOL_IMAGE_CHECK_H
#define TOVU_TOOL_IMAGE_CHECK_H

#include <optional>
#include <string>
#include <vector>

#include "reason/reason.h"

namespace tovu_tool {

enum class CheckVerdict {
  kOk,          // the image loads and makes a kernel
  kRefused,     // the image load or the kernel step refused it
  kUnreadable,  // the file could not be read
};

// A reason and its words, composed while the file's bytes are at hand.
struct WordedReason {
  tovu_reason::Reason reason;
  std::string text;
};

struct CheckResult {
  CheckVerdict verdict = CheckVerdict::kUnreadable;
  std::string readError;  // kUnreadable: "cannot read: ..."
  // kRefused: why.
  std::optional<WordedReason> refusal;
  // kOk: the notes, in the order kernel creation made them.
  std::vector<WordedReason> notes;
};

// Maps the file and creates its kernel, which is released at once.
CheckResult checkImage(const std::string& path);

}  // namespace tovu_tool

#endif
