// Facts compared field by field, for tests that check what a reason states
// against what the bytes hold: sameFacts(reason, expected) is true when the
// reason holds the facts of the expected one's code, each field equal.
#ifndef TOVU_TEST_SUPPORT_REASON_FACTS_H
#define TOVU_TEST_SUPPORT_REASON_FACTS_H

#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include "reason/reason.h"

namespace tovu_reason {

// The fields of the facts the tests compare.
inline auto fieldsOf(const DroppedClass& f) {
  return std::tie(f.elfClass, f.tooShort, f.shentsize);
}
inline auto fieldsOf(const ClassReading& f) {
  return std::tie(f.identClass, f.elfClass, f.identData);
}
inline bool operator==(const DroppedClass& a, const DroppedClass& b) {
  return fieldsOf(a) == fieldsOf(b);
}
inline bool operator==(const ClassReading& a, const ClassReading& b) {
  return fieldsOf(a) == fieldsOf(b);
}
inline auto fieldsOf(const ClassChoice& f) { return std::tie(f.reading, f.droppedBefore); }
inline bool operator==(const ClassChoice& a, const ClassChoice& b) {
  return fieldsOf(a) == fieldsOf(b);
}
inline auto fieldsOf(const ShorterThanIdent& f) { return std::tie(f.imageSize); }
inline auto fieldsOf(const BadMagic& f) { return std::tie(f.magic); }
inline auto fieldsOf(const NoClassFits& f) {
  return std::tie(f.identClass, f.imageSize, f.dropped, f.identData);
}
inline auto fieldsOf(const PhoffOutsideImage& f) {
  return std::tie(f.phoff, f.imageSize, f.choice);
}
inline auto fieldsOf(const ShstrndxOutsideTable& f) {
  return std::tie(f.shstrndx, f.entries, f.lastEntryBytes, f.shnum, f.shoff, f.shentsize,
                  f.imageSize, f.choice, f.sectionZeroLink, f.sectionZeroSize);
}
inline auto fieldsOf(const PhdrsPastEnd& f) {
  return std::tie(f.phoff, f.phnum, f.phentsize, f.imageSize);
}
inline auto fieldsOf(const NameTableUnterminated& f) {
  return std::tie(f.shstrndx, f.inFile, f.headerSize, f.lastName, f.named, f.sectionCount);
}
inline auto fieldsOf(const SectionInFile& f) {
  return std::tie(f.index, f.headerAt, f.headerBytes, f.headerSize, f.heldFields, f.machine, f.type,
                  f.offset, f.size, f.inFile, f.imageSize, f.shortBy);
}
inline bool operator==(const SectionInFile& a, const SectionInFile& b) {
  return fieldsOf(a) == fieldsOf(b);
}
inline auto fieldsOf(const DebugStop& f) {
  return std::tie(f.shortAt, f.shortWanted, f.records, f.recordStart, f.announced, f.section);
}
inline auto fieldsOf(const KernelSectionPartlyInFile& f) { return std::tie(f.section, f.inFile); }

namespace detail {
template <typename F, typename = void>
struct HasFields : std::false_type {};
template <typename F>
struct HasFields<F, std::void_t<decltype(fieldsOf(std::declval<const F&>()))>> : std::true_type {};
}  // namespace detail

// Whether `reason` holds the facts `expected` holds.
inline bool sameFacts(const Reason& reason, const Reason& expected) {
  return std::visit(
      [&reason](const auto& want) {
        using F = std::decay_t<decltype(want)>;
        if constexpr (detail::HasFields<F>::value) {
          const F* got = reason.get<F>();
          return got != nullptr && fieldsOf(*got) == fieldsOf(want);
        } else {
          return false;  // facts no test compares yet: fieldsOf lists none
        }
      },
      expected.facts());
}

}  // namespace tovu_reason

#endif  // TOVU_TEST_SUPPORT_REASON_FACTS_H
