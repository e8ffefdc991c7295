// The differences `diff` finds between two images, written as they are found
// in the one form the run outputs: a line each in text, or an entry each of
// a JSON list with the values as `info --json` gives them. Only the form
// written is made, since a pair's differences cost more to make than to find.
#ifndef TOVU_TOOL_DIFFERENCE_LIST_H
#define TOVU_TOOL_DIFFERENCE_LIST_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "absl/types/span.h"
#include "compare/line_text.h"
#include "output/diff_class.h"
#include "output/json_line.h"

namespace tovu_tool {

// kBrief keeps the classes found and makes nothing else.
enum class DiffForm { kText, kJson, kBrief };

// The section of the image copies a difference lies in: its name, and its
// index in each copy's table (none for the copy without it).
struct SectionRef {
  std::string_view name;
  std::optional<size_t> oldIndex;
  std::optional<size_t> newIndex;
};

// The two values of a difference in JSON (null for a side that has none),
// with the section it lies in and where its bytes first differ, if it has
// them.
struct DiffValues {
  DiffValues(Json oldJson, Json newJson, const SectionRef* in = nullptr,
             std::optional<uint64_t> at = std::nullopt)
      : oldValue(std::move(oldJson)), newValue(std::move(newJson)), section(in), offset(at) {}

  Json oldValue;
  Json newValue;
  const SectionRef* section;
  std::optional<uint64_t> offset;
};

class DifferenceList {
 public:
  explicit DifferenceList(DiffForm form);

  // One difference: its class, what differs in `info`'s words ("VPU stack
  // size", "function kernel_entry, argument 3"), and in text the line that
  // says how ("VPU stack size 308 -> 512 bytes (+204)"), which say(line)
  // appends to the line's text, or in JSON its values from values().
  template <typename SayLine, typename MakeValues>
  void add(DiffClass diffClass, std::string_view what, const SayLine& say,
           const MakeValues& values) {
    found_.add(diffClass);
    if (form_ == DiffForm::kText) {
      const size_t said = beginLine(diffClass);
      say(lines_);
      endLine(said);
    } else if (form_ == DiffForm::kJson) {
      addEntry(diffClass, what, values());
    }
  }

  // "LABEL OLD -> NEW", when they differ.
  void number(DiffClass diffClass, std::string_view label, int64_t oldValue, int64_t newValue);

  // "LABEL OLD -> NEW bytes (+CHANGE)", when they differ.
  void size(DiffClass diffClass, std::string_view label, uint64_t oldSize, uint64_t newSize,
            const SectionRef* section = nullptr);

  // "LABEL, bytes from offset 0xN: OLD -> NEW" where the bytes first differ,
  // up to kShownBytes of each; nothing when the shorter is the start of the
  // longer.
  void bytes(DiffClass diffClass, std::string_view label, absl::Span<const uint8_t> oldBytes,
             absl::Span<const uint8_t> newBytes, const SectionRef* section = nullptr);
  // The same for bytes whose first difference the caller found already.
  void bytesFrom(DiffClass diffClass, std::string_view label, absl::Span<const uint8_t> oldBytes,
                 absl::Span<const uint8_t> newBytes, size_t at, const SectionRef* section);

  // Ready for the next pair; the strings keep their room.
  void clear();

  bool empty() const { return found_.empty(); }
  // The classes of the differences found.
  const DiffClassSet& classes() const { return found_; }

  // Text: "  CLASS      LINE\n" a difference, in the order found.
  std::string_view lines() const { return lines_.view(); }
  // JSON: [{"class", "what", "section"?, "offset"?, "old", "new"}], in the
  // order found.
  Json takeEntries();

 private:
  // Starts the line of a difference of the class; returns where what is
  // said of it begins.
  size_t beginLine(DiffClass diffClass);
  // Ends the line whose words begin at `said`, made fit for the terminal.
  void endLine(size_t said);
  void addEntry(DiffClass diffClass, std::string_view what, DiffValues values);

  DiffForm form_;
  // "  CLASS      " for each class, by its value.
  std::array<std::string, kDiffClassNames.size()> lineStarts_;
  DiffClassSet found_;
  std::string line_;  // room for the words of a line, escaped
  std::string what_;  // what a difference of bytes is, being made
  LineText lines_;
  Json entries_;  // null until the first entry
};

// Appends "OLD -> NEW bytes (+CHANGE)" or "(-CHANGE)".
void appendSizeChange(LineText& text, uint64_t oldSize, uint64_t newSize);

}  // namespace tovu_tool

#endif
