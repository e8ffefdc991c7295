// Saving a compile-out list into bytes and restoring one from bytes, through
// the library's streams.
#ifndef TOVU_TOOL_SAVED_LIST_H
#define TOVU_TOOL_SAVED_LIST_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "absl/types/span.h"
#include "image/report.h"
#include "tovu_ci_compiler.h"

namespace tovu_tool {

// The bytes of the list as a write stream holds them; empty when no stream
// could be made. newValue is what the list's compile-outs hold afterwards
// (the bytes keep the values they had before).
std::optional<std::vector<uint8_t>> saveCompileOutList(ciCompileOutList* list, uint64_t newValue);

// A saved list read back: the list, or why the bytes are not exactly one.
struct RestoredList {
  std::optional<CompileOutListReport> list;
  // "CODE: MESSAGE" of the library's restore, or where a list that restored
  // ends short of the bytes.
  std::string refusal;
};

// The restored list read into plain data, every compile-out's value being
// newValue, unless the bytes are not exactly one saved list (the restore
// refuses them, or stops short of the end). The restored list is released
// before the function returns.
RestoredList restoreSavedList(absl::Span<const uint8_t> bytes, uint64_t newValue);

}  // namespace tovu_tool

#endif
