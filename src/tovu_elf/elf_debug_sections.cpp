// The debug sections of a read container: decoded into the image object's
// members by the load, or only checked, as far as their verdict, for a
// reading that needs no records.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "tovu_elf/debug_check.h"
#include "tovu_elf/debug_sections.h"
#include "tovu_elf/elf.h"

namespace tovu_elf {

namespace {

using tovu_reason::DebugStop;
using tovu_reason::Outcome;
using tovu_reason::Reason;

// The count a counted section announces in its first eight bytes; 0 when
// they are not all there.
uint64_t announcedCount(ByteSpan contents) {
  yarro_lib::io::MemReader bytes(contents.data(), contents.size());
  DecodeResult<uint64_t> count = DebugDecoder(bytes).readU64();
  return count.isOk() ? count.getOk() : 0;
}

// Where a section that does not decode stopped, from the reader that
// counted its records, and what the reader states of the section, for a
// section the file holds fewer bytes of than its header claims. One
// function for every section's read, and cold: it runs only for an image
// that is refused.
[[gnu::cold]] DebugStop stopOf(const ElfReader& reader, const SectionEntry& entry,
                               const yarro_lib::io::CountingReader& bytes) {
  const ByteSpan contents = ElfReader::contentsOf(entry);
  DebugStop stop;
  stop.shortAt = bytes.shortAt();
  stop.shortWanted = bytes.shortWanted();
  stop.records = bytes.records();
  stop.recordStart = bytes.recordStart();
  stop.announced = announcedCount(contents);
  stop.section = reader.sectionInFile(reader.indexOf(entry));
  return stop;
}

// Whether a section decodes, for the layouts whose bytes decide it without
// a walk: one record and whatever follows it, records of one size that fill
// the contents, zero-terminated strings that fill them (which they do
// exactly when the last byte is zero). Empty for a layout only a walk
// decides.
[[gnu::always_inline]] inline std::optional<bool> decodesByLayout(const DebugSection& section,
                                                                  ByteSpan contents) {
  switch (section.layout) {
    case DebugLayout::kIdRecord:
      return contents.size() >= section.recordSize;
    case DebugLayout::kFixedRecords:
      return contents.size() % section.recordSize == 0;
    case DebugLayout::kStrings:
      return contents.empty() || contents.back() == 0;
    case DebugLayout::kSpillRecords:
    case DebugLayout::kCountedEntries:
      break;
  }
  return std::nullopt;
}

// A section's read over the checking decoder, on the contents `bytes`
// reads: whether it decodes, and in `bytes` where it stopped.
template <typename Record>
bool walkDecodes(yarro_lib::io::CountingReader& bytes,
                 CheckResult<Record> (*check)(CheckingDecoder&)) {
  CheckingDecoder decoder(bytes);
  return check(decoder).isOk();
}

// The reason of section K of kDebugSections, stopped where `bytes` stopped.
template <size_t K>
Reason refusalOf(const ElfReader& reader, const SectionEntry& entry,
                 const yarro_lib::io::CountingReader& bytes) {
  return tovu_reason::FactsOf<kDebugSections[K].code>{stopOf(reader, entry, bytes)};
}

// Checks section K of kDebugSections as the load decodes it, building no
// record: done when it decodes or is absent, else the reason the load gives
// for it. Where the layout decides, that is the check, and the walk runs
// only to place the stop of a refused section; the other sections it walks.
// Allocates nothing.
template <size_t K, typename Record>
Outcome<> checkSection(const ElfReader& reader, const SectionEntry* entry,
                       CheckResult<Record> (*check)(CheckingDecoder&)) {
  if (entry == nullptr) {
    return tovu_reason::Done{};
  }
  const ByteSpan contents = ElfReader::contentsOf(*entry);
  if (decodesByLayout(kDebugSections[K], contents) == true) {
    return tovu_reason::Done{};
  }
  yarro_lib::io::CountingReader bytes(contents.data(), contents.size());
  if (walkDecodes(bytes, check)) {
    return tovu_reason::Done{};
  }
  return refusalOf<K>(reader, *entry, bytes);
}

// The bytes that hold the whole records before a section's stop, laid out
// as the section is: the contents up to the record that stops, or for a
// counted section its entries before that one under a count of their own
// number (a counted section whose stop is in an entry, not in its count).
std::vector<uint8_t> bytesBeforeStop(const DebugSection& section, ByteSpan contents,
                                     const DebugStop& stop) {
  const uint64_t records = stop.records;
  const uint64_t recordStart = stop.recordStart;
  std::vector<uint8_t> prefix;
  const uint8_t* start = contents.data();
  if (section.layout == DebugLayout::kCountedEntries) {
    constexpr uint64_t kCountBytes = 8;
    const uint64_t count = records - 1;
    for (uint64_t i = 0; i < kCountBytes; ++i) {
      prefix.push_back(static_cast<uint8_t>(count >> (8 * i)));
    }
    start += kCountBytes;
  }
  prefix.insert(prefix.end(), start, contents.data() + recordStart);
  return prefix;
}

// Leaves in `out` the records before the stop, read by the section's own
// read; the identification record and a counted section whose count is cut
// have none.
template <typename Record>
void keepRecordsBeforeStop(const DebugSection& section, ByteSpan contents, const DebugStop& stop,
                           DecodeResult<Record> (*read)(DebugDecoder&),
                           std::optional<Record>& out) {
  if (section.layout == DebugLayout::kIdRecord ||
      (section.layout == DebugLayout::kCountedEntries && stop.records == 0)) {
    return;
  }
  const std::vector<uint8_t> prefix = bytesBeforeStop(section, contents, stop);
  yarro_lib::io::MemReader bytes(prefix.data(), prefix.size());
  DebugDecoder decoder(bytes);
  DecodeResult<Record> decoded = read(decoder);
  if (decoded.isOk()) {
    out.emplace(std::move(decoded.getOk()));
  }
}

// Decodes section K of kDebugSections over its contents (zero bytes when it
// has none in the file). Absent: `out` stays empty and that is fine. `read`
// and `check` are the section's one read, over the load's decoder and over
// the one that checks. A section that does not decode is walked again by
// `check` for its reason, and with `keepPrefix` leaves in `out` the records
// before its stop, read again by `read`.
template <size_t K, typename Record>
Outcome<> decodeSection(const ElfReader& reader, const SectionEntry* entry,
                        DecodeResult<Record> (*read)(DebugDecoder&),
                        CheckResult<Record> (*check)(CheckingDecoder&), std::optional<Record>& out,
                        bool keepPrefix) {
  if (entry == nullptr) {
    return tovu_reason::Done{};
  }
  const ByteSpan contents = ElfReader::contentsOf(*entry);
  yarro_lib::io::MemReader bytes(contents.data(), contents.size());
  DebugDecoder decoder(bytes);
  DecodeResult<Record> decoded = read(decoder);
  if (!decoded.isOk()) {
    // The same read over the same bytes stops where this one stopped.
    yarro_lib::io::CountingReader counted(contents.data(), contents.size());
    static_cast<void>(walkDecodes(counted, check));
    const Reason refused = refusalOf<K>(reader, *entry, counted);
    if (keepPrefix) {
      keepRecordsBeforeStop(kDebugSections[K], contents,
                            *refused.get<tovu_reason::FactsOf<kDebugSections[K].code>>(), read,
                            out);
    }
    return refused;
  }
  out.emplace(std::move(decoded.getOk()));
  return tovu_reason::Done{};
}

// The nine names and one more are sought in one findSections pass.
constexpr bool fitOnePass() {
  for (const DebugSection& section : kDebugSections) {
    if (section.name.size() > ElfReader::kLongestNameSought) {
      return false;
    }
  }
  return kDebugSections.size() + 1 <= ElfReader::kMostNamesSought;
}
static_assert(fitOnePass(), "the names the load seeks fit one findSections pass");

// The first section of each debug section's name, in the order of
// kDebugSections, and last that of `other`, in one pass over the table.
using FoundSections = std::array<const SectionEntry*, kDebugSections.size() + 1>;
FoundSections findDebugSectionsAnd(const ElfReader& reader, std::string_view other) {
  std::array<std::string_view, kDebugSections.size() + 1> names;
  for (size_t k = 0; k < kDebugSections.size(); ++k) {
    names[k] = kDebugSections[k].name;
  }
  names.back() = other;
  FoundSections found{};
  reader.findSections(names.data(), names.size(), found.data());
  return found;
}

// A section's one read, over the load's decoder and over the one that
// checks.
template <typename Record>
struct SectionRead {
  DecodeResult<Record> (*decode)(DebugDecoder&);
  CheckResult<Record> (*check)(CheckingDecoder&);
};

// The read of each section of kDebugSections, in its order.
constexpr std::tuple<SectionRead<IdInfo>, SectionRead<SpillInfo>, SectionRead<SwpInfo>,
                     SectionRead<InstrInfo>, SectionRead<LatencyInfo>,
                     SectionRead<ControlFlowGraph>, SectionRead<SrcInfo>, SectionRead<SymbolInfo>,
                     SectionRead<Comment>>
    kSectionReads = {
        {readIdInfo, readIdInfo},           {readSpillInfo, readSpillInfo},
        {readSwpInfo, readSwpInfo},         {readInstrInfo, readInstrInfo},
        {readLatencyInfo, readLatencyInfo}, {readControlFlowGraph, readControlFlowGraph},
        {readSrcInfo, readSrcInfo},         {readSymbolInfo, readSymbolInfo},
        {readComment, readComment},
};
static_assert(std::tuple_size_v<decltype(kSectionReads)> == kDebugSections.size(),
              "a read for each debug section");

// Runs `step` for each section of kDebugSections in their order, with the
// section's index as the value of its argument's type, until a step gives a
// reason: the first section that does not decode ends the walk, and the
// later ones are not read.
template <typename Step, size_t... K>
Outcome<> eachSectionInOrder(const Step& step, std::index_sequence<K...> /*unused*/) {
  Outcome<> outcome = tovu_reason::Done{};
  static_cast<void>(((outcome = step(std::integral_constant<size_t, K>())).ok() && ...));
  return outcome;
}

template <typename Step>
Outcome<> eachSectionInOrder(const Step& step) {
  return eachSectionInOrder(step, std::make_index_sequence<kDebugSections.size()>());
}

}  // namespace

Outcome<const SectionEntry*> ELF::decodeDebugSections(bool keepPrefix) {
  // One pass over the section table finds all nine, and ".text" for the
  // step after this one.
  const FoundSections found = findDebugSectionsAnd(*reader, ".text");

  std::optional<Comment> decodedComment;
  // The member each section's records go to, in the order of kDebugSections;
  // the comment is stored through setComment.
  const auto members = std::tie(idInfo, spillInfo, swpInfo, instrInfo, latencyInfo,
                                controlFlowGraph, srcInfo, symbolInfo, decodedComment);
  static_assert(std::tuple_size_v<decltype(members)> == kDebugSections.size(),
                "a member for each debug section");
  const Outcome<> decoded = eachSectionInOrder([&](auto index) {
    constexpr size_t kIndex = decltype(index)::value;
    const auto& read = std::get<kIndex>(kSectionReads);
    return decodeSection<kIndex>(*reader, found[kIndex], read.decode, read.check,
                                 std::get<kIndex>(members), keepPrefix);
  });
  if (decodedComment) {
    setComment(*decodedComment);  // also the strings before a stop
  }
  if (!decoded.ok()) {
    return decoded.reason();
  }
  return found.back();
}

// The same order and the same stop as decodeDebugSections, each section's
// read over the decoder that checks.
Outcome<const SectionEntry*> checkDebugSections(const ElfReader& reader, std::string_view other) {
  const FoundSections found = findDebugSectionsAnd(reader, other);
  const Outcome<> checked = eachSectionInOrder([&](auto index) {
    constexpr size_t kIndex = decltype(index)::value;
    return checkSection<kIndex>(reader, found[kIndex], std::get<kIndex>(kSectionReads).check);
  });
  if (!checked.ok()) {
    return checked.reason();
  }
  return found.back();
}

}  // namespace tovu_elf
