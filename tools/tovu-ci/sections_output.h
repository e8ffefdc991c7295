// The output of `sections`: a readelf-like table, or one JSON document.
#ifndef TOVU_TOOL_SECTIONS_OUTPUT_H
#define TOVU_TOOL_SECTIONS_OUTPUT_H

#include <ostream>
#include <string>
#include <vector>

#include "section_table.h"

namespace tovu_tool {

void writeSectionsText(std::ostream& out, const std::string& file,
                       const std::vector<SectionRow>& rows);
// {"file", "sections": [{"index", "name", "type", "typeValue", "flags",
// "flagsValue", "offset", "size", "inFile", "kernel", "debug"}]}
void writeSectionsJson(std::ostream& out, const std::string& file,
                       const std::vector<SectionRow>& rows);

}  // namespace tovu_tool

#endif
