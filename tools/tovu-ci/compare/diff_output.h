// What `diff` writes for each pair: the differences as text lines, or one
// JSON document a pair, made on the thread that compares the pair so that
// the one that writes the output only copies it out.
#ifndef TOVU_TOOL_DIFF_OUTPUT_H
#define TOVU_TOOL_DIFF_OUTPUT_H

#include <string>

#include "compare/difference_list.h"
#include "input/tree_pairs.h"

namespace tovu_tool {

enum class PairOutcome {
  kSame,        // a host cannot tell the two apart
  kDifferent,   // the differences say how they differ
  kAdded,       // only the new tree has the file
  kRemoved,     // only the old tree has it
  kUnreadable,  // a side cannot be read
};

struct PairResult {
  PairOutcome outcome = PairOutcome::kSame;
  bool counts = false;     // whether the pair sets the status
  std::string output;      // what standard output gets for the pair
  std::string unreadable;  // kUnreadable: the path that cannot be read
  std::string error;       // kUnreadable: "cannot read: ..."
};

// Nothing for a pair that is the same (or cannot be read: standard error
// says so); "OLD -> NEW" and a line per difference, "  CLASS      LINE",
// for one that differs; "NEW: added" or "OLD: removed".
std::string diffText(const FilePair& pair, const PairResult& result,
                     const DifferenceList& differences);

// {"old", "new" (null for the side without the file), "pair": "same" |
// "different" | "added" | "removed" | "unreadable", then "differences":
// [{"class", "what", "old", "new"}], or for an unreadable pair
// "unreadable" (the path) and "reason"}, and a newline.
std::string diffJson(const FilePair& pair, const PairResult& result, DifferenceList& differences);

}  // namespace tovu_tool

#endif
