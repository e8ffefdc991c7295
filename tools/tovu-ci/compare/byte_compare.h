// Where two byte strings first differ, and the bytes from there, for the
// differences of `diff` that lie in bytes.
#ifndef TOVU_TOOL_BYTE_COMPARE_H
#define TOVU_TOOL_BYTE_COMPARE_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "absl/types/span.h"
#include "compare/line_text.h"

namespace tovu_tool {

// The first offset below both sizes where the bytes differ; empty when the
// shorter is the start of the longer (a size line says the rest). The bytes
// below `from` are known to be alike and are not looked at.
std::optional<size_t> firstDifference(absl::Span<const uint8_t> a, absl::Span<const uint8_t> b,
                                      size_t from = 0);

// Up to kShownBytes bytes from `offset`, in hex: "3133" in JSON, "31 33"
// (spaced) in text.
constexpr size_t kShownBytes = 8;
std::string bytesFrom(absl::Span<const uint8_t> bytes, size_t offset, bool spaced);
// The same, appended to `text`.
void appendBytesFrom(std::string& text, absl::Span<const uint8_t> bytes, size_t offset,
                     bool spaced);
void appendBytesFrom(LineText& text, absl::Span<const uint8_t> bytes, size_t offset, bool spaced);

}  // namespace tovu_tool

#endif
