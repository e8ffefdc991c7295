#include "image/image_check.h"

#include "reason_text/reason_text.h"

namespace tovu_tool {

CheckResult checkResultOf(const KernelCreation& creation, absl::Span<const uint8_t> image) {
  CheckResult result;
  result.verdict = creation.verdict;
  if (creation.reason) {
    result.refusal = WordedReason{*creation.reason, creation.refusalText};
  }
  for (size_t i = 0; i < creation.notes.size(); ++i) {
    result.notes.push_back(
        WordedReason{creation.notes[i], tovu_reason::reasonText(creation.notes[i], image)});
  }
  return result;
}

}  // namespace tovu_tool
