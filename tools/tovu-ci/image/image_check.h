// The verdict of `check` on one file: the library's own answer, from one
// kernel creation with its reason, with the words composed while the file's
// bytes are at hand.
#ifndef TOVU_TOOL_IMAGE_CHECK_H
#define TOVU_TOOL_IMAGE_CHECK_H

#include <optional>
#include <string>
#include <vector>

#include "absl/types/span.h"
#include "image/kernel_image.h"
#include "reason/reason.h"

namespace tovu_tool {

// A reason and its words.
struct WordedReason {
  tovu_reason::Reason reason;
  std::string text;
};

struct CheckResult {
  ImageVerdict verdict = ImageVerdict::kUnreadable;
  std::string readError;  // kUnreadable: "cannot read: ..."
  // kNotLoadable, kRefused: why; kOutOfMemory: the library's reason, when
  // kernel creation ran short (none when the tool itself did).
  std::optional<WordedReason> refusal;
  // kKernel: the notes, as kernelNotes gives them.
  std::vector<WordedReason> notes;
};

// The notes of a kernel made of `image` in words: those kernel creation
// made, in its order, then what the kernel rests on that the file does not
// hold (noteUnheldFields).
std::vector<WordedReason> kernelNotes(const tovu_reason::Notes& made,
                                      absl::Span<const uint8_t> image);

// What `check` shows of the creation of `image`'s kernel, made with its
// refusal's words; the kernel itself is not kept.
CheckResult checkResultOf(const KernelCreation& creation, absl::Span<const uint8_t> image);

}  // namespace tovu_tool

#endif
