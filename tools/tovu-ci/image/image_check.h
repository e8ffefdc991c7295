// The verdict of `check` on one file: the library's own answer, from one
// call of kernel creation with its reason.
#ifndef TOVU_TOOL_IMAGE_CHECK_H
#define TOVU_TOOL_IMAGE_CHECK_H

#include <optional>
#include <string>
#include <vector>

#include "absl/types/span.h"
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

// Creates the kernel of the image, which is released at once. The bytes'
// data must not be null, also when there are none.
CheckResult checkImage(absl::Span<const uint8_t> image);

}  // namespace tovu_tool

#endif
