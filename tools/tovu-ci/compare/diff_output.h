// What `diff` writes for each pair: the differences as text lines, or one
// JSON document a pair, made on the thread that compares the pair so that
// the one that writes the output only copies it out; and the summary of two
// trees.
#ifndef TOVU_TOOL_DIFF_OUTPUT_H
#define TOVU_TOOL_DIFF_OUTPUT_H

#include <cstddef>
#include <string>
#include <vector>

#include "compare/difference_list.h"
#include "input/tree_pairs.h"

namespace tovu_tool {

enum class PairOutcome {
  kSame,         // a host cannot tell the two apart
  kDifferent,    // the differences say how they differ
  kAdded,        // only the new tree has the file
  kRemoved,      // only the old tree has it
  kUnreadable,   // a side cannot be read
  kOutOfMemory,  // memory ran short: the images are not compared
};

// Which kernel creation ran short of memory; kPair when the tool itself did.
enum class ShortSide { kPair, kOld, kNew, kBoth };

struct PairResult {
  PairOutcome outcome = PairOutcome::kSame;
  bool counts = false;     // whether the pair sets the status
  std::string output;      // what standard output gets for the pair
  std::string unreadable;  // kUnreadable: the path that cannot be read
  // kUnreadable: "cannot read: ..."; kOutOfMemory: "alloc/failed: ...", or
  // empty when the tool itself ran short
  std::string error;
  ShortSide shortSide = ShortSide::kPair;  // kOutOfMemory
};

// How much a pair's output says: every difference, or in brief only its
// classes.
enum class DiffDetail { kFull, kBrief };

// Nothing for a pair that is the same (or cannot be compared: standard
// error says so); "OLD -> NEW" and a line per difference, "  CLASS      LINE",
// for one that differs, or in brief "OLD -> NEW: different (CLASS, ...)";
// "NEW: added" or "OLD: removed".
std::string diffText(const FilePair& pair, const PairResult& result,
                     const DifferenceList& differences, DiffDetail detail);

// {"old", "new" (null for the side without the file; "oldBytes", "newBytes"
// beside a name that is not UTF-8), "pair": "same" | "different" | "added" |
// "removed" | "unreadable" | "out-of-memory", then "differences":
// [{"class", "what", "section"?, "offset"?, "old", "new"}] (in brief
// "classes": [CLASS] instead, and nothing for a pair that is the same), or
// for an unreadable pair "unreadable" (the path) and "reason", or for one
// short of memory "side" ("old" | "new" | "both" | "pair") and "reason"},
// and a newline.
std::string diffJson(const FilePair& pair, const PairResult& result, DifferenceList& differences,
                     DiffDetail detail);

// "tovu-ci: OLD -> NEW: not compared: out of memory creating the old
// kernel: alloc/failed: MESSAGE" for standard error.
std::string shortageLine(const FilePair& pair, const PairResult& result);

// Counts of the outcomes of two trees' pairs, and the entries their walks
// skipped.
class DiffSummary {
 public:
  void add(PairOutcome outcome);
  void setSkipped(std::vector<std::string> skipped) { skipped_ = std::move(skipped); }

  // "compared N pairs: S same, D different, A added, R removed, U
  // unreadable, M out of memory, K skipped"
  std::string text() const;
  // {"summary": {"pairs", "same", "different", "added", "removed",
  // "unreadable", "outOfMemory", "skipped", "skippedEntries": [{"path"}]}}
  std::string json() const;

 private:
  size_t pairs_ = 0;
  size_t counts_[6] = {};  // by outcome
  std::vector<std::string> skipped_;
};

}  // namespace tovu_tool

#endif
