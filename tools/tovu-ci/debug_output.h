// The output of `debug`: the nine debug sections the image load decodes,
// in the order it decodes them, each present one with all its records.
#ifndef TOVU_TOOL_DEBUG_OUTPUT_H
#define TOVU_TOOL_DEBUG_OUTPUT_H

#include <ostream>
#include <string>

#include "tovu_elf/elf.h"

namespace tovu_tool {

void writeDebugText(std::ostream& out, const std::string& file, const tovu_elf::ELF& elf);
// One line per section: {"file", "section", "member", "present", "record"},
// the record with the member names of its types as keys, map entries as
// {"key", "value"} in key order.
void writeDebugJson(std::ostream& out, const std::string& file, const tovu_elf::ELF& elf);

}  // namespace tovu_tool

#endif
