// Reads a compile-out list through the library's accessors into plain data.
#ifndef TOVU_TOOL_COMPILE_OUT_WALK_H
#define TOVU_TOOL_COMPILE_OUT_WALK_H

#include <optional>

#include "image/report.h"
#include "tovu_ci_compiler.h"

namespace tovu_tool {

// The list's compile-outs, functions and argument descriptors. Empty when the
// list is inconsistent (a count above zero with a null array): the library
// hands out no such list, but a host-side walk does not follow a null array
// whatever the records say.
std::optional<CompileOutListReport> reportCompileOutList(const ciCompileOutList* list);

}  // namespace tovu_tool

#endif
