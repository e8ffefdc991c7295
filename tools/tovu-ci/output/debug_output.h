// The output of `debug`: the nine debug sections the image load decodes,
// in the order it decodes them, each present one with all its records, or
// as far as a load that stops at one of them read them.
#ifndef TOVU_TOOL_DEBUG_OUTPUT_H
#define TOVU_TOOL_DEBUG_OUTPUT_H

#include <ostream>
#include <string>

#include "absl/types/span.h"
#include "reason/reason.h"
#include "tovu_elf/elf.h"

namespace tovu_tool {

// `stop` is the reason of the debug section that does not decode, or null
// when the image loaded. With a stop, the sections before it are shown as
// decoded, that one with where it stops and the records before the stop,
// and the later ones as not read, since the load stops there.
void writeDebugText(std::ostream& out, const std::string& file, const tovu_elf::ELF& elf,
                    const tovu_reason::Reason* stop);
// One line per section: {"file", "section", "member", "present", "record"},
// the record with the member names of its types as keys, map entries as
// {"key", "value"} in key order. The section that stops adds "stop":
// {"size", "offset", "wanted", "recordsBegun", "recordStart", and
// "announced" for a counted section}, its "record" holding the records
// before the stop; a section not read is {"file", "section", "member",
// "read": false}.
void writeDebugJson(std::ostream& out, const std::string& file, const tovu_elf::ELF& elf,
                    const tovu_reason::Reason* stop);
// The last line for an image the load refuses: {"file", "code", "message"}.
void writeDebugRefusalJson(std::ostream& out, const std::string& file,
                           const tovu_reason::Reason& refusal, absl::Span<const uint8_t> image);

}  // namespace tovu_tool

#endif
