// Reads a compile-out list through the library's accessors into plain data.
#ifndef TOVU_TOOL_COMPILE_OUT_WALK_H
#define TOVU_TOOL_COMPILE_OUT_WALK_H

#include <optional>

#include "report.h"
#include "tovu_ci_compiler.h"

namespace tovu_tool {

// The list's compile-outs, functions and argument descriptors. Empty when the
// list is inconsistent: a count above zero with a null array, which a list
// restored from damaged bytes may have; such a list is not walked further.
std::optional<CompileOutListReport> walkCompileOutList(const ciCompileOutList* list);

// Sets to zero every count whose array is null, so that the library's
// release function, which walks each count, can release a damaged list.
void settleForRelease(ciCompileOutList* list);

}  // namespace tovu_tool

#endif
