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

// `reading` says how the header was read when EI_CLASS or EI_DATA names
// neither (tovu_reason::headerReadingText), and is empty otherwise.
void writeSectionsText(std::ostream& out, const std::string& file,
                       const std::vector<SectionRow>& rows, const std::string& reading = {});
// {"file", "headerReading" (when `reading` is not empty), "sections":
// [{"index", "name", "type", "typeValue", "flags", "flagsValue", "offset",
// "size", "inFile", "fieldsInFile", "kernel", "debug"}]}
void writeSectionsJson(std::ostream& out, const std::string& file,
                       const std::vector<SectionRow>& rows, const std::string& reading = {});
// The same for an image the load refuses: "sections" with the table as the
// container reader read it (left out when `rows` is null: it read none),
// then the refusal's "code" and "message".
void writeRefusedSectionsJson(std::ostream& out, const std::string& file,
                              const std::vector<SectionRow>* rows,
                              const tovu_reason::Reason& refusal, absl::Span<const uint8_t> image);

}  // namespace tovu_tool

#endif
