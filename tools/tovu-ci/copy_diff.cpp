#include "copy_diff.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "byte_compare.h"
#include "reason_text/reason_text.h"
#include "section_table.h"
#include "tovu_elf/elf.h"

namespace tovu_tool {
namespace {

constexpr const char kCopy[] = "image copy";

// A section of one copy, as the tool's section table reads it.
struct CopySection {
  std::string label;  // "image copy, section NAME"
  uint64_t size = 0;  // sh_size
  absl::Span<const uint8_t> contents;
  uint64_t offset = 0;  // where the contents lie in the copy
};

// A section is known by its name and, for a name several sections share,
// by which of them it is.
using SectionKey = std::pair<std::string, size_t>;

struct CopyReading {
  std::vector<SectionKey> order;
  std::map<SectionKey, CopySection> sections;
};

std::string labelOf(const SectionRow& row) {
  return std::string(kCopy) + ", section " +
         (row.name.empty() ? "at index " + std::to_string(row.index) : row.name);
}

// The sections of a copy; none when the tool cannot read the copy, which
// kernel creation has loaded, so then only its bytes are compared.
std::optional<CopyReading> readCopy(absl::Span<const uint8_t> copy) {
  tovu_reason::Outcome<tovu_elf::ELF> elf =
      tovu_elf::ELF::openBorrowed(tovu_elf::ByteSpan(copy.data(), copy.size()));
  if (!elf.ok()) {
    return std::nullopt;
  }
  CopyReading reading;
  std::map<std::string, size_t> seen;
  for (const SectionRow& row : sectionTable(elf.value())) {
    const tovu_elf::ByteSpan contents = elf.value().reader->sectionContents(row.index);
    SectionKey key{row.name, seen[row.name]++};
    reading.order.push_back(key);
    reading.sections[key] = {labelOf(row),
                             row.size,
                             {contents.data(), contents.size()},
                             contents.empty() ? 0 : row.offset};
  }
  return reading;
}

void diffSection(const CopySection& oldSection, const CopySection& newSection,
                 DifferenceList& out) {
  out.size(DiffClass::kContents, oldSection.label, oldSection.size, newSection.size);
  out.bytes(oldSection.label, oldSection.contents, newSection.contents);
}

// "image copy, section NAME added (N bytes)", or removed.
void addPresence(const CopySection& section, bool added, DifferenceList& out) {
  const Json size = section.size;
  out.add(DiffClass::kContents, section.label,
          section.label + (added ? " added (" : " removed (") + std::to_string(section.size) +
              (section.size == 1 ? " byte)" : " bytes)"),
          added ? Json(nullptr) : size, added ? size : Json(nullptr));
}

using Ranges = std::vector<std::pair<uint64_t, uint64_t>>;

// The ranges of a copy that no section's contents cover, in file order.
Ranges outsideRanges(const CopyReading& reading, uint64_t copySize) {
  Ranges covered;
  for (const auto& entry : reading.sections) {
    const CopySection& section = entry.second;
    if (!section.contents.empty()) {
      covered.emplace_back(section.offset, section.offset + section.contents.size());
    }
  }
  std::sort(covered.begin(), covered.end());
  Ranges outside;
  uint64_t next = 0;
  for (const auto& [begin, end] : covered) {
    if (begin > next) {
      outside.emplace_back(next, begin);
    }
    next = std::max(next, end);
  }
  if (next < copySize) {
    outside.emplace_back(next, copySize);
  }
  return outside;
}

// The bytes outside every section, read in file order across the gaps, a
// run of bytes at a time.
class OutsideBytes {
 public:
  OutsideBytes(absl::Span<const uint8_t> copy, Ranges ranges)
      : copy_(copy), ranges_(std::move(ranges)) {
    at_ = ranges_.empty() ? copy_.size() : ranges_.front().first;
  }
  bool atEnd() const { return range_ == ranges_.size(); }
  // Where the next byte lies in the copy; the copy's size at the end.
  uint64_t offset() const { return atEnd() ? copy_.size() : at_; }
  // The bytes from offset() to the end of its gap.
  absl::Span<const uint8_t> run() const {
    return {copy_.data() + at_, static_cast<size_t>(ranges_[range_].second - at_)};
  }
  void advance(uint64_t count) {
    at_ += count;
    if (at_ == ranges_[range_].second && ++range_ < ranges_.size()) {
      at_ = ranges_[range_].first;
    }
  }

 private:
  absl::Span<const uint8_t> copy_;
  Ranges ranges_;
  size_t range_ = 0;
  uint64_t at_ = 0;
};

// One difference for all the bytes outside every section: where, in each
// copy, the first of them differs (or one copy's run of them ends).
void diffOutside(absl::Span<const uint8_t> oldCopy, const CopyReading& oldReading,
                 absl::Span<const uint8_t> newCopy, const CopyReading& newReading,
                 DifferenceList& out) {
  OutsideBytes oldBytes(oldCopy, outsideRanges(oldReading, oldCopy.size()));
  OutsideBytes newBytes(newCopy, outsideRanges(newReading, newCopy.size()));
  while (!oldBytes.atEnd() && !newBytes.atEnd()) {
    const absl::Span<const uint8_t> oldRun = oldBytes.run();
    const absl::Span<const uint8_t> newRun = newBytes.run();
    const size_t common = std::min(oldRun.size(), newRun.size());
    const std::optional<size_t> at =
        firstDifference({oldRun.data(), common}, {newRun.data(), common});
    if (at) {
      oldBytes.advance(*at);
      newBytes.advance(*at);
      break;
    }
    oldBytes.advance(common);
    newBytes.advance(common);
  }
  if (oldBytes.atEnd() && newBytes.atEnd()) {
    return;
  }
  const std::string what = std::string(kCopy) + ", bytes outside every section";
  std::string line = what + " differ from offset " + tovu_reason::hexText(oldBytes.offset());
  if (newBytes.offset() != oldBytes.offset()) {
    line += " (" + tovu_reason::hexText(newBytes.offset()) + " in the new copy)";
  }
  out.add(DiffClass::kContents, what, std::move(line), oldBytes.offset(), newBytes.offset());
}

}  // namespace

void diffImageCopies(absl::Span<const uint8_t> oldCopy, absl::Span<const uint8_t> newCopy,
                     DifferenceList& out) {
  if (oldCopy == newCopy) {
    return;
  }
  out.size(DiffClass::kContents, kCopy, oldCopy.size(), newCopy.size());
  const std::optional<CopyReading> oldReading = readCopy(oldCopy);
  const std::optional<CopyReading> newReading = readCopy(newCopy);
  if (!oldReading || !newReading) {
    out.bytes(kCopy, oldCopy, newCopy);
    return;
  }
  for (const SectionKey& key : oldReading->order) {
    const CopySection& oldSection = oldReading->sections.at(key);
    const auto found = newReading->sections.find(key);
    if (found == newReading->sections.end()) {
      addPresence(oldSection, false, out);
    } else {
      diffSection(oldSection, found->second, out);
    }
  }
  for (const SectionKey& key : newReading->order) {
    if (oldReading->sections.count(key) == 0) {
      addPresence(newReading->sections.at(key), true, out);
    }
  }
  diffOutside(oldCopy, *oldReading, newCopy, *newReading, out);
}

}  // namespace tovu_tool
