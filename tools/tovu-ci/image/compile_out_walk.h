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

// The same into a report the caller owns, which keeps the room of its lists
// from one walk to the next; false when the list is inconsistent, and the
// report then holds a part of it.
bool fillCompileOutList(const ciCompileOutList* list, CompileOutListReport& report);

}  // namespace tovu_tool

#endif
