#include "compare/difference_list.h"

#include <utility>

#include "compare/byte_compare.h"
#include "reason_text/reason_text.h"

namespace tovu_tool {

void DifferenceList::add(DiffClass diffClass, std::string what, std::string line, Json oldValue,
                         Json newValue) {
  list_.push_back(
      {diffClass, std::move(what), std::move(line), std::move(oldValue), std::move(newValue)});
}

void DifferenceList::number(DiffClass diffClass, const std::string& label, int64_t oldValue,
                            int64_t newValue) {
  if (oldValue != newValue) {
    add(diffClass, label,
        label + ' ' + std::to_string(oldValue) + " -> " + std::to_string(newValue), oldValue,
        newValue);
  }
}

void DifferenceList::size(DiffClass diffClass, const std::string& label, uint64_t oldSize,
                          uint64_t newSize) {
  if (oldSize != newSize) {
    add(diffClass, label, label + ' ' + sizeChange(oldSize, newSize), oldSize, newSize);
  }
}

void DifferenceList::bytes(const std::string& label, absl::Span<const uint8_t> oldBytes,
                           absl::Span<const uint8_t> newBytes) {
  const std::optional<size_t> at = firstDifference(oldBytes, newBytes);
  if (!at) {
    return;
  }
  std::string what = label + ", bytes from offset " + tovu_reason::hexText(*at);
  std::string line =
      what + ": " + bytesFrom(oldBytes, *at, " ") + " -> " + bytesFrom(newBytes, *at, " ");
  add(DiffClass::kContents, std::move(what), std::move(line), bytesFrom(oldBytes, *at, ""),
      bytesFrom(newBytes, *at, ""));
}

std::string sizeChange(uint64_t oldSize, uint64_t newSize) {
  const std::string change = newSize > oldSize ? "+" + std::to_string(newSize - oldSize)
                                               : "-" + std::to_string(oldSize - newSize);
  return std::to_string(oldSize) + " -> " + std::to_string(newSize) + " bytes (" + change + ")";
}

}  // namespace tovu_tool
