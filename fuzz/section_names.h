// Names of the sections the library looks up in a device image: every lookup
// a harness makes, and the names the seed corpus and the dictionary use.
#ifndef TOVU_FUZZ_SECTION_NAMES_H
#define TOVU_FUZZ_SECTION_NAMES_H

namespace tovu_fuzz {

inline constexpr const char* kSectionNames[] = {
    ".text",
    ".rodata",
    ".data",
    ".bss",
    ".heap",
    ".tovu.map.data",
    ".tovu.map.rodata",
    ".tovu.stack.rv",
    ".tovu.stack.vcu",
    ".tovu.stack.vpu",
    ".tovu.kernel.info",
    ".riscv.attributes",
    ".tovu.dbg.id",
    ".tovu.dbg.spill",
    ".tovu.dbg.swp",
    ".tovu.dbg.instr",
    ".tovu.dbg.latency",
    ".tovu.dbg.cfg",
    ".tovu.dbg.src",
    ".tovu.dbg.sym",
    ".comment",
    ".shstrtab",
    // Section 0 and any other unnamed section answer to the empty name.
    "",
};

}  // namespace tovu_fuzz

#endif  // TOVU_FUZZ_SECTION_NAMES_H
