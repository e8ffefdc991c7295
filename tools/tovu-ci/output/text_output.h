// The text form of `info` and `load`: one block per file, aligned fields.
#ifndef TOVU_TOOL_TEXT_OUTPUT_H
#define TOVU_TOOL_TEXT_OUTPUT_H

#include <ostream>
#include <string>

#include "image/report.h"

namespace tovu_tool {

void writeKernelText(std::ostream& out, const std::string& file, const KernelReport& kernel);
void writeCompileOutListText(std::ostream& out, const std::string& file,
                             const CompileOutListReport& list);

}  // namespace tovu_tool

#endif
