// The differences `diff` finds between two images, gathered in the order
// they are found, each with the line that says it and the values as `info
// --json` gives them.
#ifndef TOVU_TOOL_DIFFERENCE_LIST_H
#define TOVU_TOOL_DIFFERENCE_LIST_H

#include <cstdint>
#include <string>
#include <vector>

#include "absl/types/span.h"
#include "output/diff_class.h"
#include "output/json_line.h"

namespace tovu_tool {

// One difference: its class, what differs in `info`'s words ("VPU stack
// size", "function kernel_entry, argument 3"), the line that says how
// ("VPU stack size 308 -> 512 bytes (+204)"), and the two values (null for
// a side that has none).
struct Difference {
  DiffClass diffClass = DiffClass::kContents;
  std::string what;
  std::string line;
  Json oldValue;
  Json newValue;
};

class DifferenceList {
 public:
  void add(DiffClass diffClass, std::string what, std::string line, Json oldValue, Json newValue);

  // "LABEL OLD -> NEW", when they differ.
  void number(DiffClass diffClass, const std::string& label, int64_t oldValue, int64_t newValue);

  // "LABEL OLD -> NEW bytes (+CHANGE)", when they differ.
  void size(DiffClass diffClass, const std::string& label, uint64_t oldSize, uint64_t newSize);

  // "LABEL, bytes from offset 0xN: OLD -> NEW" where the bytes first differ,
  // up to kShownBytes of each, in class contents; nothing when the shorter
  // is the start of the longer.
  void bytes(const std::string& label, absl::Span<const uint8_t> oldBytes,
             absl::Span<const uint8_t> newBytes);

  std::vector<Difference> take() { return std::move(list_); }

 private:
  std::vector<Difference> list_;
};

// "OLD -> NEW bytes (+CHANGE)" or "(-CHANGE)".
std::string sizeChange(uint64_t oldSize, uint64_t newSize);

}  // namespace tovu_tool

#endif
