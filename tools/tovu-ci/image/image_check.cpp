#include "image/image_check.h"

#include "kernel/create_kernel.h"
#include "reason_text/reason_text.h"

namespace tovu_tool {

CheckResult checkImage(absl::Span<const uint8_t> image) {
  CheckResult result;
  const tovu_reason::Outcome<tovu_kernel::CreatedKernel> created =
      tovu_kernel::createKernel(image.data(), image.size());
  const auto worded = [&](const tovu_reason::Reason& reason) {
    return WordedReason{reason, tovu_reason::reasonText(reason, image)};
  };
  if (created.ok()) {
    result.verdict = CheckVerdict::kOk;
    const tovu_reason::Notes& notes = created.value().notes;
    for (size_t i = 0; i < notes.size(); ++i) {
      result.notes.push_back(worded(notes[i]));
    }
  } else {
    result.verdict = CheckVerdict::kRefused;
    result.refusal = worded(created.reason());
  }
  return result;
}

}  // namespace tovu_tool
