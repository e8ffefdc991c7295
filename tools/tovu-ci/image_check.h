// The verdict of `check` on one file: the library's own answer, from one
// call of kernel creation with its reason.
#ifndef TOVU_TOOL_IMAGE_CHECK_H
#define TOVU_TOOL_IMAGE_CHECK_H

#include <optional>
#include <string>

#include "reason/reason.h"

namespace tovu_tool {

enum class CheckVerdict {
  kOk,          // the image loads and makes a kernel
  kRefused,     // the image load or the kernel step refused it
  kUnreadable,  // the file could not be read
};

struct CheckResult {
  CheckVerdict verdict = CheckVerdict::kUnreadable;
  std::string readError;  // kUnreadable: "cannot read: ..."
  // kRefused: why; kOk: a note, if any. Its words are composed while the
  // file's bytes are at hand.
  std::optional<tovu_reason::Reason> reason;
  std::string reasonText;
};

// Maps the file and creates its kernel, which is released at once.
CheckResult checkImage(const std::string& path);

}  // namespace tovu_tool

#endif
