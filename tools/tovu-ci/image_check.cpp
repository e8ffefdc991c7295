/*
 * Gives one file its verdict by running kernel creation once over the mapped bytes, then putting
 * the refusal or the notes into words while the mapping still exists.
 */
#include "image_check.h"

#include "kernel/create_kernel.h"
#include "kernel_image.h"
#include "mapped_file.h"
#include "reason_text/reason_text.h"

namespace tovu_tool {

CheckResult checkImage(const std::string& path) {
  CheckResult result;
  const MappedFile image(path);
  if (!image.ok()) {
    // The verdict is left at its default, kUnreadable.
    result.readError = image.error();
    return result;
  }
  const tovu_reason::Outcome<tovu_kernel::CreatedKernel> created =
      tovu_kernel::createKernel(image.data(), image.size());
  const absl::Span<const uint8_t> bytes(image.data(), image.size());
  // Takes the span and not only the reason, because reasonText composes the words from the image's
  // bytes.
  const auto worded = [&](const tovu_reason::Reason& reason) {
    return WordedReason{reason, tovu_reason::reasonText(reason, bytes)};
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
