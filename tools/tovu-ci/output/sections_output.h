// The output of `sections`: a readelf-like table, or one JSON document.
#ifndef TOVU_TOOL_SECTIONS_OUTPUT_H
#define TOVU_TOOL_SECTIONS_OUTPUT_H

#include <ostream>
#include <string>
#include <vector>

#include "absl/types/span.h"
#include "image/section_table.h"
#include "reason/reason.h"

namespace tovu_tool {

void writeSectionsText(std::ostream& out, const std::string& file,
                       const std::vector<SectionRow>& rows);
// {"file", "sections": [{"index", "name", "type", "typeValue", "flags",
// "flagsValue", "offset", "size", "inFile", "kernel", "debug"}]}
void writeSectionsJson(std::ostream& out, const std::string& file,
                       const std::vector<SectionRow>& rows);
// The same for an image the load refuses: "sections" with the table as the
// container reader read it (left out when `rows` is null: it read none),
// then the refusal's "code" and "message".
void writeRefusedSectionsJson(std::ostream& out, const std::string& file,
                              const std::vector<SectionRow>* rows,
                              const tovu_reason::Reason& refusal, absl::Span<const uint8_t> image);

}  // namespace tovu_tool

#endif
