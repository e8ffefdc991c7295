// What a kernel rests on that the file does not hold, beyond the notes
// kernel creation makes: a section whose header the end of the image cuts
// before its sh_size ends, read by kernel creation or by its load's debug
// step with the missing fields as zero, and an attribute section the file
// holds fewer bytes of than its sh_size. The host's call has no use for
// these, so the tool looks for them itself, in the reading of the container
// kernel creation's load makes.
#ifndef TOVU_TOOL_UNHELD_FIELDS_H
#define TOVU_TOOL_UNHELD_FIELDS_H

#include <vector>

#include "absl/types/span.h"
#include "reason/reason.h"
#include "tovu_elf/elf_reader.h"

namespace tovu_tool {

// Appends the notes to `notes`, for the sections in the order kernel
// creation reads them, then the debug sections in the order the load
// decodes them, from a reading of an image kernel creation accepted.
void noteUnheldFields(const tovu_elf::ElfReader& reader, std::vector<tovu_reason::Reason>& notes);
// The same from the image, which this reads.
void noteUnheldFields(absl::Span<const uint8_t> image, std::vector<tovu_reason::Reason>& notes);

}  // namespace tovu_tool

#endif
