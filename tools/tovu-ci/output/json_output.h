// The JSON form of `info` and `load`: one document per file, on one line,
// with the key names documented in docs/tovu-ci.md. 64-bit words (flag words,
// descriptors, compile-out values) are hexadecimal strings, since JSON
// numbers do not carry 64 bits exactly; sizes and counts are numbers.
#ifndef TOVU_TOOL_JSON_OUTPUT_H
#define TOVU_TOOL_JSON_OUTPUT_H

#include <ostream>
#include <string>
#include <vector>

#include "image/image_check.h"
#include "image/kernel_image.h"
#include "image/report.h"
#include "output/json_line.h"

namespace tovu_tool {

// The parts of the documents that `diff` gives as its values: an argument
// {"index", "descriptor", "type", "size"}, a compile-out {"index", "value",
// "functions"} (null for a null element).
Json argumentJson(size_t index, const ArgumentReport& arg);
Json compileOutJson(size_t index, const CompileOutReport& compileOut);

// `info` on a kernel: its report, then "notes" as `check` gives them, when
// there are any.
void writeKernelJson(std::ostream& out, const std::string& file, const KernelReport& kernel,
                     const std::vector<WordedReason>& notes = {});
// `info` on a file that made no kernel: {"file", "verdict": "refused",
// "refusal" (the step's words, as the text gives them), "code", "message"}.
void writeKernelRefusalJson(std::ostream& out, const std::string& file,
                            const KernelCreation& creation);
// `info` on a file that cannot be read: {"file", "verdict": "unreadable",
// "reason"}, as `check` gives it.
void writeUnreadableJson(std::ostream& out, const std::string& file, const std::string& error);
void writeCompileOutListJson(std::ostream& out, const std::string& file,
                             const CompileOutListReport& list);

}  // namespace tovu_tool

#endif
