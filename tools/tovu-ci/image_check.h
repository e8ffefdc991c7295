// The verdict of `check` on one file: the library's own answer, from one
// call of kernel creation with its reason.
#ifndef TOVU_TOOL_IMAGE_CHECK_H
#define TOVU_TOOL_IMAGE_CHECK_H

#include <string>

#include "yarro_lib/diagnostic.h"

namespace tovu_tool {

enum class CheckVerdict {
  kOk,          // the image loads and makes a kernel
  kRefused,     // the image load or the kernel step refused it
  kUnreadable,  // the file could not be read
};

struct CheckResult {
  CheckVerdict verdict = CheckVerdict::kUnreadable;
  std::string readError;             // kUnreadable: "cannot read: ..."
  yarro_lib::Diagnostic diagnostic;  // kRefused: the reason; kOk: a note, if any
};

// Maps the file and creates its kernel, which is released at once.
CheckResult checkImage(const std::string& path);

}  // namespace tovu_tool

#endif
