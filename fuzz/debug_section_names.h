// The debug sections an image may carry, in the order the loader decodes
// them. The decoder harness takes its first input byte as an index into this
// list and the rest as that section's contents.
#ifndef TOVU_FUZZ_DEBUG_SECTION_NAMES_H
#define TOVU_FUZZ_DEBUG_SECTION_NAMES_H

#include <cstddef>

namespace tovu_fuzz {

inline constexpr const char* kDebugSectionNames[] = {
    ".tovu.dbg.id",  ".tovu.dbg.spill", ".tovu.dbg.swp", ".tovu.dbg.instr", ".tovu.dbg.latency",
    ".tovu.dbg.cfg", ".tovu.dbg.src",   ".tovu.dbg.sym", ".comment",
};

inline constexpr size_t kDebugSectionCount =
    sizeof(kDebugSectionNames) / sizeof(kDebugSectionNames[0]);

}  // namespace tovu_fuzz

#endif  // TOVU_FUZZ_DEBUG_SECTION_NAMES_H
