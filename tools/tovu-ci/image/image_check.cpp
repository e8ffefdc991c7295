/*
 * Turns a finished kernel creation into a self-contained result, wording the notes from the
 * image's bytes but copying the refusal's words from the creation.
 */
#include "image/image_check.h"

#include "image/unheld_fields.h"
#include "reason_text/reason_text.h"

namespace tovu_tool {

std::vector<WordedReason> kernelNotes(const tovu_reason::Notes& made,
                                      absl::Span<const uint8_t> image) {
  std::vector<WordedReason> notes;
  const auto add = [&](const tovu_reason::Reason& note) {
    notes.push_back(WordedReason{note, tovu_reason::reasonText(note, image)});
  };
  for (size_t i = 0; i < made.size(); ++i) {
    add(made[i]);
  }
  std::vector<tovu_reason::Reason> unheld;
  noteUnheldFields(image, unheld);
  for (const tovu_reason::Reason& note : unheld) {
    add(note);
  }
  return notes;
}

CheckResult checkResultOf(const KernelCreation& creation, absl::Span<const uint8_t> image) {
  CheckResult result;
  result.verdict = creation.verdict;
  // The copied words are empty if createKernel ran with RefusalWords::kLeftOut.
  if (creation.reason) {
    result.refusal = WordedReason{*creation.reason, creation.refusalText};
  }
  // Without this test, noteUnheldFields would also run on a refused image, for which no kernel
  // exists.
  if (creation.verdict == ImageVerdict::kKernel) {
    result.notes = kernelNotes(creation.notes, image);
  }
  return result;
}

}  // namespace tovu_tool
