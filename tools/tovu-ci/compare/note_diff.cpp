/*
 * Turns each note into a text key and reports the keys found on one side only. kernelNotesOf
 * gathers a kernel's notes into one list, and diffNotes takes two such lists, old and new. Keys
 * alone are matched, so notes that differ in other details count as the same.
 */
#include "compare/note_diff.h"

#include <algorithm>
#include <string>

#include "image/unheld_fields.h"
#include "kernel/kernel_sections.h"
#include "reason_text/reason_text.h"
#include "tovu_elf/debug_sections.h"

namespace tovu_tool {

namespace {

// "kernel/section-header-cut (.heap)": a note's code, and the section it is
// of for a code that has one.
std::string noteKey(const tovu_reason::Reason& note) {
  std::string key(tovu_reason::codeName(note.code()));
  if (const auto* partly = note.get<tovu_reason::KernelSectionPartlyInFile>()) {
    key.append(" (").append(tovu_kernel::kernelSectionName(partly->section)).append(")");
  } else if (const auto* cut = note.get<tovu_reason::KernelSectionHeaderCut>()) {
    // The reader decides what the section number means: an index into kDebugSections for the debug
    // step, a KernelSection value otherwise.
    key.append(" (")
        .append(cut->reader == tovu_reason::SectionReader::kDebugStep
                    ? std::string(tovu_elf::kDebugSections[cut->section].name)
                    : std::string(tovu_kernel::kernelSectionName(
                          static_cast<tovu_reason::KernelSection>(cut->section))))
        .append(")");
  }
  return key;
}

std::vector<std::string> keysOf(const std::vector<tovu_reason::Reason>& notes) {
  std::vector<std::string> keys;
  keys.reserve(notes.size());
  for (const tovu_reason::Reason& note : notes) {
    keys.push_back(noteKey(note));
  }
  return keys;
}

bool holds(const std::vector<std::string>& keys, const std::string& key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

void addOneSided(const std::string& key, bool added, DifferenceList& out) {
  const std::string what = "note " + key;
  // The lambdas hold `what` and `key` by reference, which is enough because add runs them before
  // it returns.
  out.add(
      DiffClass::kCopy, what,
      [&](LineText& line) {
        line.append(what).append(added ? ": none -> present" : ": present -> none");
      },
      [&] {
        return added ? DiffValues{nullptr, key} : DiffValues{key, nullptr};
      });
}

}  // namespace

std::vector<tovu_reason::Reason> kernelNotesOf(const tovu_reason::Notes& made,
                                               const tovu_elf::ElfReader* reading) {
  std::vector<tovu_reason::Reason> notes;
  for (size_t i = 0; i < made.size(); ++i) {
    notes.push_back(made[i]);
  }
  // With no reading, the list holds kernel creation's notes alone.
  if (reading != nullptr) {
    noteUnheldFields(*reading, notes);
  }
  return notes;
}

void diffNotes(const std::vector<tovu_reason::Reason>& oldNotes,
               const std::vector<tovu_reason::Reason>& newNotes, DifferenceList& out) {
  if (oldNotes.empty() && newNotes.empty()) {
    return;
  }
  const std::vector<std::string> oldKeys = keysOf(oldNotes);
  const std::vector<std::string> newKeys = keysOf(newNotes);
  // Lost notes come first, then gained ones, each in its own list's order. Repeats are not counted
  // against each other: a key held twice in old and once in new adds nothing, but twice against
  // none adds two differences.
  for (const std::string& key : oldKeys) {
    if (!holds(newKeys, key)) {
      addOneSided(key, false, out);
    }
  }
  for (const std::string& key : newKeys) {
    if (!holds(oldKeys, key)) {
      addOneSided(key, true, out);
    }
  }
}

}  // namespace tovu_tool
