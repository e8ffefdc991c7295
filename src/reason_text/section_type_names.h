// The names of section types as readelf gives them, for the reasons' words
// and every tool that shows a section. A processor-specific
// type (0x70000000 to 0x7fffffff) means something different on each
// machine, so its name depends on e_machine: 0x70000003 is RISCV_ATTRIBUTES
// on RISC-V, ARM_ATTRIBUTES on ARM and MIPS_GPTAB on MIPS.
#ifndef TOVU_REASON_TEXT_SECTION_TYPE_NAMES_H
#define TOVU_REASON_TEXT_SECTION_TYPE_NAMES_H

#include <cstdint>
#include <string>

namespace tovu_reason {

// "PROGBITS", "NOBITS", "RISCV_ATTRIBUTES", ...; "0x..." for a type that
// readelf does not name on this machine.
std::string sectionTypeName(uint16_t machine, uint32_t type);

}  // namespace tovu_reason

#endif  // TOVU_REASON_TEXT_SECTION_TYPE_NAMES_H
