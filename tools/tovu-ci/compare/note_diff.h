// The notes of two kernels compared: a note one has and the other lacks.
#ifndef TOVU_TOOL_NOTE_DIFF_H
#define TOVU_TOOL_NOTE_DIFF_H

#include <vector>

#include "compare/difference_list.h"
#include "reason/reason.h"
#include "tovu_elf/elf_reader.h"

namespace tovu_tool {

// A kernel's notes, as `check` gives them: kernel creation's, then what the
// kernel rests on that the file does not hold, found in `reading`, the
// container reader's reading of the kernel's image copy (null: none).
std::vector<tovu_reason::Reason> kernelNotesOf(const tovu_reason::Notes& made,
                                               const tovu_elf::ElfReader* reading);

// "note kernel/section-header-cut (.heap): none -> present", in class
// copy, for each note one side has and the other lacks; a note is told
// by its code and the section it is of.
void diffNotes(const std::vector<tovu_reason::Reason>& oldNotes,
               const std::vector<tovu_reason::Reason>& newNotes, DifferenceList& out);

}  // namespace tovu_tool

#endif
