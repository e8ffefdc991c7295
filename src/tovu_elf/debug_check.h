// The debug sections of a read container checked as the load decodes them,
// with no record built: for a reading that needs only the load's verdict.
#ifndef TOVU_ELF_DEBUG_CHECK_H
#define TOVU_ELF_DEBUG_CHECK_H

#include <string_view>

#include "reason/reason.h"
#include "tovu_elf/elf_reader.h"

namespace tovu_elf {

// Runs each debug section's read over the decoder that checks, in the
// load's order, and stops at the first that does not decode: the reason is
// the one the load gives for the same container. Otherwise gives the first
// section named `other` (null when there is none), found in the same pass
// over the table. Allocates nothing, so it answers also where the load
// would run out of memory for the records.
tovu_reason::Outcome<const SectionEntry*> checkDebugSections(const ElfReader& reader,
                                                             std::string_view other);

}  // namespace tovu_elf

#endif  // TOVU_ELF_DEBUG_CHECK_H
