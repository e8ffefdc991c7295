#include "compare/difference_list.h"

#include <charconv>
#include <limits>
#include <utility>

#include "compare/byte_compare.h"
#include "output/utf8_text.h"
#include "reason_text/reason_text.h"

namespace tovu_tool {
namespace {

// Wide enough for the longest class name and a space.
constexpr size_t kClassWidth = 11;

// Appends the number in decimal, made on the stack.
void appendDecimal(std::string& text, uint64_t value) {
  char digits[std::numeric_limits<uint64_t>::digits10 + 1];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
  text.append(digits, end.ptr);
}

}  // namespace

void DifferenceList::addLine(DiffClass diffClass) {
  const std::string_view name = diffClassName(diffClass);
  lines_.append("  ").append(name);
  lines_.append(name.size() < kClassWidth ? kClassWidth - name.size() : 0, ' ');
  appendTerminalText(lines_, line_);
  lines_ += '\n';
}

void DifferenceList::addEntry(DiffClass diffClass, std::string_view what, DiffValues values) {
  if (entries_.is_null()) {
    entries_ = Json::array();
  }
  Json entry = Json::object();
  entry["class"] = diffClassName(diffClass);
  entry["what"] = jsonText(std::string(what));
  entry["old"] = std::move(values.oldValue);
  entry["new"] = std::move(values.newValue);
  entries_.push_back(std::move(entry));
}

void DifferenceList::clear() {
  found_ = DiffClassSet();
  lines_.clear();
  entries_ = nullptr;
}

Json DifferenceList::takeEntries() {
  return entries_.is_null() ? Json::array() : std::move(entries_);
}

void DifferenceList::number(DiffClass diffClass, std::string_view label, int64_t oldValue,
                            int64_t newValue) {
  if (oldValue != newValue) {
    add(
        diffClass, label,
        [&](std::string& line) {
          line.append(label).append(" ").append(std::to_string(oldValue));
          line.append(" -> ").append(std::to_string(newValue));
        },
        [&] {
          return DiffValues{oldValue, newValue};
        });
  }
}

void DifferenceList::size(DiffClass diffClass, std::string_view label, uint64_t oldSize,
                          uint64_t newSize) {
  if (oldSize != newSize) {
    add(
        diffClass, label,
        [&](std::string& line) {
          line.append(label).append(" ");
          appendSizeChange(line, oldSize, newSize);
        },
        [&] {
          return DiffValues{oldSize, newSize};
        });
  }
}

void DifferenceList::bytes(std::string_view label, absl::Span<const uint8_t> oldBytes,
                           absl::Span<const uint8_t> newBytes) {
  const std::optional<size_t> at = firstDifference(oldBytes, newBytes);
  if (!at) {
    return;
  }
  // Made in the list's own string, which keeps its room from pair to pair.
  what_.assign(label.data(), label.size());
  what_.append(", bytes from offset ").append(tovu_reason::hexText(*at));
  const std::string_view what = what_;
  add(
      DiffClass::kContents, what,
      [&](std::string& line) {
        line.append(what).append(": ");
        appendBytesFrom(line, oldBytes, *at, true);
        line.append(" -> ");
        appendBytesFrom(line, newBytes, *at, true);
      },
      [&] {
        return DiffValues{bytesFrom(oldBytes, *at, false), bytesFrom(newBytes, *at, false)};
      });
}

void appendSizeChange(std::string& text, uint64_t oldSize, uint64_t newSize) {
  const bool grew = newSize > oldSize;
  appendDecimal(text, oldSize);
  text.append(" -> ");
  appendDecimal(text, newSize);
  text.append(" bytes (").append(grew ? "+" : "-");
  appendDecimal(text, grew ? newSize - oldSize : oldSize - newSize);
  text.append(")");
}

}  // namespace tovu_tool
