#include "compare/difference_list.h"

#include <utility>

#include "compare/byte_compare.h"
#include "compare/number_text.h"
#include "output/utf8_text.h"
#include "reason_text/reason_text.h"

namespace tovu_tool {
namespace {

// Wide enough for the longest class name and a space.
constexpr size_t kClassWidth = 11;

// {"name", "nameBytes" when the name is not UTF-8, "oldIndex", "newIndex"}
Json sectionJson(const SectionRef& section) {
  Json object = Json::object();
  setText(object, "name", std::string(section.name));
  const auto index = [](const std::optional<size_t>& at) { return at ? Json(*at) : Json(nullptr); };
  object["oldIndex"] = index(section.oldIndex);
  object["newIndex"] = index(section.newIndex);
  return object;
}

}  // namespace

DifferenceList::DifferenceList(DiffForm form) : form_(form) {
  for (const DiffClassName& entry : kDiffClassNames) {
    const std::string_view name = entry.name;
    std::string& start = lineStarts_[static_cast<size_t>(entry.diffClass)];
    start.append("  ").append(name);
    start.append(name.size() < kClassWidth ? kClassWidth - name.size() : 0, ' ');
  }
}

size_t DifferenceList::beginLine(DiffClass diffClass) {
  lines_.append(lineStarts_[static_cast<size_t>(diffClass)]);
  return lines_.size();
}

void DifferenceList::endLine(size_t said) {
  // The words are said straight into the lines; the names an image holds
  // are among them, and only a line with a byte that is not printable ASCII
  // is made again, escaped.
  const std::string_view words = lines_.view().substr(said);
  if (!isPrintableAscii(words)) {
    line_.clear();
    appendTerminalText(line_, words);
    lines_.truncate(said);
    lines_.append(line_);
  }
  lines_ += '\n';
}

void DifferenceList::addEntry(DiffClass diffClass, std::string_view what, DiffValues values) {
  if (entries_.is_null()) {
    entries_ = Json::array();
  }
  Json entry = Json::object();
  entry["class"] = diffClassName(diffClass);
  entry["what"] = jsonText(std::string(what));
  if (values.section != nullptr) {
    entry["section"] = sectionJson(*values.section);
  }
  if (values.offset) {
    entry["offset"] = *values.offset;
  }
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
        [&](LineText& line) {
          line.append(label).append(" ");
          appendDecimal(line, oldValue);
          line.append(" -> ");
          appendDecimal(line, newValue);
        },
        [&] {
          return DiffValues{oldValue, newValue};
        });
  }
}

void DifferenceList::size(DiffClass diffClass, std::string_view label, uint64_t oldSize,
                          uint64_t newSize, const SectionRef* section) {
  if (oldSize != newSize) {
    add(
        diffClass, label,
        [&](LineText& line) {
          line.append(label).append(" ");
          appendSizeChange(line, oldSize, newSize);
        },
        [&] {
          return DiffValues{oldSize, newSize, section, std::nullopt};
        });
  }
}

void DifferenceList::bytes(DiffClass diffClass, std::string_view label,
                           absl::Span<const uint8_t> oldBytes, absl::Span<const uint8_t> newBytes,
                           const SectionRef* section) {
  if (const std::optional<size_t> at = firstDifference(oldBytes, newBytes)) {
    bytesFrom(diffClass, label, oldBytes, newBytes, *at, section);
  }
}

void DifferenceList::bytesFrom(DiffClass diffClass, std::string_view label,
                               absl::Span<const uint8_t> oldBytes,
                               absl::Span<const uint8_t> newBytes, size_t at,
                               const SectionRef* section) {
  const auto sayWhat = [&](auto& text) {
    text.append(label).append(", bytes from offset ");
    tovu_reason::appendHexText(text, at);
  };
  // What it is stands apart only in JSON, made in the list's own string,
  // which keeps its room from pair to pair; a line says it in place.
  if (form_ == DiffForm::kJson) {
    what_.clear();
    sayWhat(what_);
  }
  add(
      diffClass, what_,
      [&](LineText& line) {
        sayWhat(line);
        line.append(": ");
        appendBytesFrom(line, oldBytes, at, true);
        line.append(" -> ");
        appendBytesFrom(line, newBytes, at, true);
      },
      [&] {
        return DiffValues{tovu_tool::bytesFrom(oldBytes, at, false),
                          tovu_tool::bytesFrom(newBytes, at, false), section, at};
      });
}

void appendSizeChange(LineText& text, uint64_t oldSize, uint64_t newSize) {
  const bool grew = newSize > oldSize;
  appendDecimal(text, oldSize);
  text.append(" -> ");
  appendDecimal(text, newSize);
  text.append(grew ? " bytes (+" : " bytes (-");
  appendDecimal(text, grew ? newSize - oldSize : oldSize - newSize);
  text += ')';
}

}  // namespace tovu_tool
