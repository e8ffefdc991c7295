#include "compare/difference_list.h"

#include <utility>

#include "compare/byte_compare.h"
#include "output/utf8_text.h"
#include "reason_text/reason_text.h"

namespace tovu_tool {
namespace {

// Wide enough for the longest class name and a space.
constexpr size_t kClassWidth = 11;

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
        appendBytesFrom(line, oldBytes, *at, " ");
        line.append(" -> ");
        appendBytesFrom(line, newBytes, *at, " ");
      },
      [&] {
        return DiffValues{bytesFrom(oldBytes, *at, ""), bytesFrom(newBytes, *at, "")};
      });
}

void appendSizeChange(std::string& text, uint64_t oldSize, uint64_t newSize) {
  const bool grew = newSize > oldSize;
  text.append(std::to_string(oldSize)).append(" -> ").append(std::to_string(newSize));
  text.append(" bytes (").append(grew ? "+" : "-");
  text.append(std::to_string(grew ? newSize - oldSize : oldSize - newSize)).append(")");
}

}  // namespace tovu_tool
