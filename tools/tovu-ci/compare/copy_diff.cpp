#include "compare/copy_diff.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "compare/byte_compare.h"
#include "compare/number_text.h"
#include "reason_text/reason_text.h"
#include "tovu_elf/elf_reader.h"

namespace tovu_tool {
namespace {

constexpr const char kCopy[] = "image copy";

// A section of one copy as the container reader reads its table, with the
// name viewed in the copy's own bytes.
struct CopySection {
  std::string_view name;
  size_t index = 0;       // in the table
  size_t occurrence = 0;  // among the sections of its name, counted from 0 (set by findPartners)
  uint64_t size = 0;      // sh_size
  absl::Span<const uint8_t> contents;
  uint64_t offset = 0;    // where the contents lie in the copy
  bool repeated = false;  // another section of its table has its name (set by SectionLabels)
};

using Sections = std::vector<CopySection>;

// Sets each section's occurrence: its rank among those of its name.
void countOccurrences(Sections& sections) {
  std::vector<size_t> byName(sections.size());
  for (size_t i = 0; i < byName.size(); ++i) {
    byName[i] = i;
  }
  std::stable_sort(byName.begin(), byName.end(),
                   [&](size_t a, size_t b) { return sections[a].name < sections[b].name; });
  for (size_t k = 1; k < byName.size(); ++k) {
    const CopySection& before = sections[byName[k - 1]];
    CopySection& section = sections[byName[k]];
    section.occurrence = before.name == section.name ? before.occurrence + 1 : 0;
  }
}

// The sections of a copy in table order, as the container reader reads its
// table and the tool's section table shows it.
void readSections(absl::Span<const uint8_t> copy, const tovu_elf::ElfReader& reader,
                  Sections& sections) {
  sections.resize(reader.sectionCount());
  for (size_t i = 0; i < sections.size(); ++i) {
    const tovu_elf::ByteSpan contents = reader.sectionContents(i);
    CopySection& section = sections[i];
    section.name = reader.sectionName(i);
    section.index = i;
    section.size = reader.sectionSize(i);
    section.contents = contents;
    section.offset = contents.empty() ? 0 : static_cast<uint64_t>(contents.data() - copy.data());
    section.occurrence = 0;
    section.repeated = false;
  }
}

bool keyBefore(const CopySection& a, const CopySection& b) {
  return a.name != b.name ? a.name < b.name : a.occurrence < b.occurrence;
}

// Whether both tables name the same sections in the same order, as a rebuild
// mostly leaves them: then each section's partner is the one at its index.
bool sameNamesInOrder(const Sections& oldSections, const Sections& newSections) {
  return std::equal(oldSections.begin(), oldSections.end(), newSections.begin(), newSections.end(),
                    [](const CopySection& a, const CopySection& b) { return a.name == b.name; });
}

using Partners = std::vector<std::optional<size_t>>;

// For each old section the index of the new one of the same name and
// occurrence, or none.
void findPartners(Sections& oldSections, Sections& newSections, Partners& partners) {
  partners.assign(oldSections.size(), std::nullopt);
  countOccurrences(oldSections);
  countOccurrences(newSections);
  std::vector<const CopySection*> oldByKey;
  std::vector<const CopySection*> newByKey;
  for (const CopySection& section : oldSections) {
    oldByKey.push_back(&section);
  }
  for (const CopySection& section : newSections) {
    newByKey.push_back(&section);
  }
  const auto before = [](const CopySection* a, const CopySection* b) { return keyBefore(*a, *b); };
  std::sort(oldByKey.begin(), oldByKey.end(), before);
  std::sort(newByKey.begin(), newByKey.end(), before);
  size_t j = 0;
  for (const CopySection* section : oldByKey) {
    while (j < newByKey.size() && keyBefore(*newByKey[j], *section)) {
      ++j;
    }
    if (j < newByKey.size() && !keyBefore(*section, *newByKey[j])) {
      partners[section->index] = newByKey[j]->index;
    }
  }
}

// Sets `repeated` of every section whose name another of its table has.
void markRepeated(Sections& sections, std::vector<size_t>& byName) {
  byName.resize(sections.size());
  for (size_t i = 0; i < byName.size(); ++i) {
    byName[i] = i;
  }
  std::sort(byName.begin(), byName.end(),
            [&](size_t a, size_t b) { return sections[a].name < sections[b].name; });
  for (size_t k = 1; k < byName.size(); ++k) {
    CopySection& before = sections[byName[k - 1]];
    CopySection& section = sections[byName[k]];
    if (before.name == section.name) {
      before.repeated = section.repeated = true;
    }
  }
}

// The labels of the sections of two copies: "image copy, section NAME", and
// " at index N" after it when its table has another section of the name (the
// index without a name when it has none).
class SectionLabels {
 public:
  SectionLabels(Sections& oldSections, Sections& newSections, LineText& room,
                std::vector<size_t>& order)
      : old_(oldSections), new_(newSections), room_(room), order_(order) {}

  // The label of a section of the old table, or of the new one.
  std::string_view of(const CopySection& section, bool inNew) {
    room_.clear();
    room_.append(kCopy).append(", section ");
    if (section.name.empty()) {
      room_.append("at index ");
      appendDecimal(room_, section.index);
    } else {
      room_.append(section.name);
      if (repeats(section, inNew ? new_ : old_)) {
        room_.append(" at index ");
        appendDecimal(room_, section.index);
      }
    }
    return room_.view();
  }

 private:
  // A pair's first few labels look through the table, which costs less than
  // sorting it; with more, both tables' repeated names are found once.
  static constexpr size_t kLooksThrough = 8;

  bool repeats(const CopySection& section, const Sections& table) {
    if (looks_ < kLooksThrough) {
      ++looks_;
      return std::any_of(table.begin(), table.end(), [&](const CopySection& other) {
        return other.index != section.index && other.name == section.name;
      });
    }
    if (!marked_) {
      markRepeated(old_, order_);
      markRepeated(new_, order_);
      marked_ = true;
    }
    return section.repeated;
  }

  Sections& old_;
  Sections& new_;
  LineText& room_;
  std::vector<size_t>& order_;
  size_t looks_ = 0;
  bool marked_ = false;
};

// How many bytes at the start of both sections' contents lie in the copies'
// first `alike` bytes, at one offset in both: those are the same.
size_t alikeStart(const CopySection& oldSection, const CopySection& newSection, size_t alike) {
  if (oldSection.offset != newSection.offset || oldSection.offset >= alike) {
    return 0;
  }
  return std::min({static_cast<size_t>(alike - oldSection.offset), oldSection.contents.size(),
                   newSection.contents.size()});
}

// The lines of a pair of sections that differ: sh_size, and the contents
// from `at`, their first byte that differs, when there is one.
void addSectionDifference(const CopySection& oldSection, uint64_t newSize, size_t newIndex,
                          absl::Span<const uint8_t> newContents, std::optional<size_t> at,
                          SectionLabels& labels, DifferenceList& out) {
  const std::string_view label = labels.of(oldSection, false);
  const SectionRef section{oldSection.name, oldSection.index, newIndex};
  out.size(DiffClass::kCopy, label, oldSection.size, newSize, &section);
  if (at) {
    out.bytesFrom(DiffClass::kCopy, label, oldSection.contents, newContents, *at, &section);
  }
}

void diffSection(const CopySection& oldSection, const CopySection& newSection, size_t alike,
                 SectionLabels& labels, DifferenceList& out) {
  // One pass over the contents tells both whether and where they differ.
  const std::optional<size_t> at = firstDifference(oldSection.contents, newSection.contents,
                                                   alikeStart(oldSection, newSection, alike));
  if (!at && oldSection.size == newSection.size &&
      oldSection.contents.size() == newSection.contents.size()) {
    return;
  }
  addSectionDifference(oldSection, newSection.size, newSection.index, newSection.contents, at,
                       labels, out);
}

// "image copy, section NAME added (N bytes)", or removed.
void addPresence(const CopySection& section, bool added, SectionLabels& labels,
                 DifferenceList& out) {
  const std::string_view label = labels.of(section, added);
  const uint64_t size = section.size;
  SectionRef ref{section.name, std::nullopt, std::nullopt};
  (added ? ref.newIndex : ref.oldIndex) = section.index;
  out.add(
      DiffClass::kCopy, label,
      [&](LineText& line) {
        line.append(label).append(added ? " added (" : " removed (");
        appendDecimal(line, size);
        line.append(size == 1 ? " byte)" : " bytes)");
      },
      [&] {
        return added ? DiffValues{nullptr, size, &ref, std::nullopt}
                     : DiffValues{size, nullptr, &ref, std::nullopt};
      });
}

using Ranges = std::vector<std::pair<uint64_t, uint64_t>>;

// Whether both copies lay their sections' contents at the same places, as a
// rebuild that changes bytes in place leaves them: then the bytes outside
// every section lie in the same ranges of both.
bool sameLayout(const Sections& oldSections, uint64_t oldSize, const Sections& newSections,
                uint64_t newSize) {
  return oldSize == newSize &&
         std::equal(oldSections.begin(), oldSections.end(), newSections.begin(), newSections.end(),
                    [](const CopySection& a, const CopySection& b) {
                      return a.offset == b.offset && a.contents.size() == b.contents.size();
                    });
}

// The ranges of a copy that no section's contents cover, in file order;
// `covered` is room to work in.
void findOutside(const Sections& sections, uint64_t copySize, Ranges& covered, Ranges& outside) {
  covered.clear();
  for (const CopySection& section : sections) {
    if (!section.contents.empty()) {
      covered.emplace_back(section.offset, section.offset + section.contents.size());
    }
  }
  // A linker mostly lays the contents out in table order.
  if (!std::is_sorted(covered.begin(), covered.end())) {
    std::sort(covered.begin(), covered.end());
  }
  outside.clear();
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
}

// The bytes outside every section, read in file order across the gaps, a
// run of bytes at a time.
class OutsideBytes {
 public:
  OutsideBytes(absl::Span<const uint8_t> copy, const Ranges& ranges)
      : copy_(copy), ranges_(ranges), at_(ranges_.empty() ? copy_.size() : ranges_.front().first) {}
  bool atEnd() const { return range_ == ranges_.size(); }
  // Where the next byte lies in the copy; the copy's size at the end.
  uint64_t offset() const { return atEnd() ? copy_.size() : at_; }
  // The bytes from offset() to the end of its gap.
  absl::Span<const uint8_t> run() const {
    return {copy_.data() + at_, static_cast<size_t>(ranges_[range_].second - at_)};
  }
  // Passes over the bytes before `offset`.
  void skipTo(uint64_t offset) {
    while (!atEnd() && ranges_[range_].second <= offset) {
      ++range_;
    }
    at_ = atEnd() ? copy_.size() : std::max(ranges_[range_].first, offset);
  }
  void advance(uint64_t count) {
    at_ += count;
    if (at_ == ranges_[range_].second && ++range_ < ranges_.size()) {
      at_ = ranges_[range_].first;
    }
  }

 private:
  absl::Span<const uint8_t> copy_;
  const Ranges& ranges_;
  size_t range_ = 0;
  uint64_t at_ = 0;
};

// "image copy, bytes outside every section differ from offset 0xN", with
// the new copy's offset when it is another.
void addOutsideDifference(uint64_t oldOffset, uint64_t newOffset, DifferenceList& out) {
  const std::string what = std::string(kCopy) + ", bytes outside every section";
  out.add(
      DiffClass::kCopy, what,
      [&](LineText& line) {
        line.append(what).append(" differ from offset ").append(tovu_reason::hexText(oldOffset));
        if (newOffset != oldOffset) {
          line.append(" (").append(tovu_reason::hexText(newOffset)).append(" in the new copy)");
        }
      },
      [&] {
        return DiffValues{oldOffset, newOffset};
      });
}

// One difference for all the bytes outside every section (the ranges of
// each copy's gaps): where, in each copy, the first of them differs (or one
// copy's run of them ends). The gaps' bytes before `alike` lie at the same
// places in both and are the same: they are passed over.
void diffOutside(absl::Span<const uint8_t> oldCopy, const Ranges& oldOutside,
                 absl::Span<const uint8_t> newCopy, const Ranges& newOutside, size_t alike,
                 DifferenceList& out) {
  OutsideBytes oldBytes(oldCopy, oldOutside);
  OutsideBytes newBytes(newCopy, newOutside);
  oldBytes.skipTo(alike);
  newBytes.skipTo(alike);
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
  if (!oldBytes.atEnd() || !newBytes.atEnd()) {
    addOutsideDifference(oldBytes.offset(), newBytes.offset(), out);
  }
}

}  // namespace

// What a comparison works in, with the room it took kept for the next.
struct CopyDiff::Room {
  Sections oldSections;
  Sections newSections;
  Partners partners;
  std::vector<uint8_t> paired;  // bytes, not bits: looked at once a section
  Ranges covered;
  Ranges oldOutside;
  Ranges newOutside;
  LineText label;
  std::vector<size_t> byName;  // room for SectionLabels
};

namespace {

// The sections paired by name and occurrence: each pair compared, in the
// old table's order, then each section of one table only.
void diffByName(Sections& oldSections, Sections& newSections, Partners& partners,
                std::vector<uint8_t>& paired, size_t alike, SectionLabels& label,
                DifferenceList& out) {
  findPartners(oldSections, newSections, partners);
  paired.assign(newSections.size(), 0);
  for (size_t i = 0; i < oldSections.size(); ++i) {
    if (const std::optional<size_t> partner = partners[i]) {
      paired[*partner] = 1;
      diffSection(oldSections[i], newSections[*partner], alike, label, out);
    } else {
      addPresence(oldSections[i], false, label, out);
    }
  }
  for (size_t j = 0; j < newSections.size(); ++j) {
    if (paired[j] == 0) {
      addPresence(newSections[j], true, label, out);
    }
  }
}

// Whether the new copy's table reads as the old one's: as many sections,
// each with its name, sh_size and contents at one place in copies of one
// size, as a rebuild that changes bytes in place leaves them; and the old
// one's contents lie in table order without overlapping, so that a byte of
// the copy lies in one section at most, and a walk of the table in step
// with the offsets finds it.
bool oneLayoutInOrder(const Sections& oldSections, size_t oldSize,
                      absl::Span<const uint8_t> newCopy, const tovu_elf::ElfReader& newReader) {
  if (oldSize != newCopy.size() || oldSections.size() != newReader.sectionCount()) {
    return false;
  }
  uint64_t end = 0;
  for (const CopySection& section : oldSections) {
    const tovu_elf::ByteSpan contents = newReader.sectionContents(section.index);
    const uint64_t offset =
        contents.empty() ? 0 : static_cast<uint64_t>(contents.data() - newCopy.data());
    if (section.size != newReader.sectionSize(section.index) ||
        section.contents.size() != contents.size() || section.offset != offset ||
        section.name != newReader.sectionName(section.index)) {
      return false;
    }
    if (!section.contents.empty()) {
      if (section.offset < end) {
        return false;
      }
      end = section.offset + section.contents.size();
    }
  }
  return true;
}

// The differences of two copies of one layout in table order (see
// oneLayoutInOrder), found in one scan of the copies from `alike`: a byte
// that differs names the section it lies in, whose first byte that differs
// it is, since the bytes before it are alike, and the scan goes on after
// that section; a byte of no section is the first of the bytes outside every
// section that differs, and the scan goes on at the next section.
void diffInOneScan(absl::Span<const uint8_t> oldCopy, absl::Span<const uint8_t> newCopy,
                   const Sections& sections, size_t alike, SectionLabels& labels,
                   DifferenceList& out) {
  std::optional<uint64_t> outside;
  size_t next = 0;  // the first section with contents that may hold a byte at or past `at`
  size_t at = alike;
  while (const std::optional<size_t> differs = firstDifference(oldCopy, newCopy, at)) {
    while (next < sections.size() &&
           (sections[next].contents.empty() ||
            sections[next].offset + sections[next].contents.size() <= *differs)) {
      ++next;
    }
    if (next == sections.size() || sections[next].offset > *differs) {
      outside = outside ? outside : differs;
      if (next == sections.size()) {
        break;
      }
      at = sections[next].offset;
      continue;
    }
    const CopySection& section = sections[next];
    // At the old section's place, which the new table gives it too.
    const absl::Span<const uint8_t> newContents(newCopy.data() + section.offset,
                                                section.contents.size());
    addSectionDifference(section, section.size, section.index, newContents,
                         *differs - section.offset, labels, out);
    at = section.offset + section.contents.size();
    ++next;
  }
  if (outside) {
    addOutsideDifference(*outside, *outside, out);
  }
}

}  // namespace

CopyDiff::CopyDiff() : room_(std::make_unique<Room>()) {}

CopyDiff::~CopyDiff() = default;

void CopyDiff::diff(absl::Span<const uint8_t> oldCopy, const tovu_elf::ElfReader* oldReader,
                    absl::Span<const uint8_t> newCopy, const tovu_elf::ElfReader* newReader,
                    size_t alike, DifferenceList& out) {
  out.size(DiffClass::kCopy, kCopy, oldCopy.size(), newCopy.size());
  if (oldReader == nullptr || newReader == nullptr) {
    out.bytes(DiffClass::kCopy, kCopy, oldCopy, newCopy);
    return;
  }
  Room& room = *room_;
  readSections(oldCopy, *oldReader, room.oldSections);
  if (oneLayoutInOrder(room.oldSections, oldCopy.size(), newCopy, *newReader)) {
    // Both tables name the same sections: the old one labels them.
    SectionLabels labels(room.oldSections, room.oldSections, room.label, room.byName);
    diffInOneScan(oldCopy, newCopy, room.oldSections, alike, labels, out);
    return;
  }
  readSections(newCopy, *newReader, room.newSections);
  const Sections& oldSections = room.oldSections;
  const Sections& newSections = room.newSections;
  SectionLabels labels(room.oldSections, room.newSections, room.label, room.byName);
  if (sameNamesInOrder(oldSections, newSections)) {
    for (size_t i = 0; i < oldSections.size(); ++i) {
      diffSection(oldSections[i], newSections[i], alike, labels, out);
    }
  } else {
    diffByName(room.oldSections, room.newSections, room.partners, room.paired, alike, labels, out);
  }
  findOutside(oldSections, oldCopy.size(), room.covered, room.oldOutside);
  if (sameLayout(oldSections, oldCopy.size(), newSections, newCopy.size())) {
    diffOutside(oldCopy, room.oldOutside, newCopy, room.oldOutside, alike, out);
    return;
  }
  findOutside(newSections, newCopy.size(), room.covered, room.newOutside);
  diffOutside(oldCopy, room.oldOutside, newCopy, room.newOutside, 0, out);
}

}  // namespace tovu_tool
