// The load step that decodes an image's debug sections into its members.
#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "tovu_elf/debug_sections.h"
#include "tovu_elf/elf.h"

namespace tovu_elf {

namespace {

using tovu_reason::Code;
using tovu_reason::Outcome;
using tovu_reason::Reason;

// The count a counted section announces in its first eight bytes; 0 when
// they are not all there.
uint64_t announcedCount(ByteSpan contents) {
  yarro_lib::io::MemReader bytes(contents.data(), contents.size());
  DecodeResult<uint64_t> count = DebugDecoder(bytes).readU64();
  return count.isOk() ? count.getOk() : 0;
}

// The reason of a section that does not decode, from the reader that
// counted its records: where the read stopped, then the section's sh_size
// and sh_type, for a section the file holds fewer bytes of than its header
// claims. One function for every section's read, and cold: it runs only for
// an image that is refused.
[[gnu::cold]] Reason stopReason(const DebugSection& section, const ElfReader& reader,
                                const SectionEntry& entry,
                                const yarro_lib::io::CountingReader& bytes) {
  const ByteSpan contents = ElfReader::contentsOf(entry);
  return Reason(section.code, contents.size(), bytes.shortAt(), bytes.shortWanted(),
                bytes.records(), bytes.recordStart(), announcedCount(contents), entry.size,
                reader.sectionHeader(reader.indexOf(entry)).type);
}

// Where the read of a section that does not decode stops: the read runs
// again over a reader that counts its records and keeps the short read.
template <typename Record>
Reason cutShort(const DebugSection& section, const ElfReader& reader, const SectionEntry& entry,
                CountingResult<Record> (*count)(CountingDecoder&)) {
  const ByteSpan contents = ElfReader::contentsOf(entry);
  yarro_lib::io::CountingReader bytes(contents.data(), contents.size());
  CountingDecoder decoder(bytes);
  static_cast<void>(count(decoder));
  return stopReason(section, reader, entry, bytes);
}

// Decodes the section over its contents (zero bytes when it has none in
// the file). Absent: `out` stays empty and that is fine. `read` and `count`
// are the section's one read, over the load's decoder and over the one that
// counts.
template <typename Record>
Outcome<> decodeSection(const DebugSection& section, const ElfReader& reader,
                        const SectionEntry* entry, DecodeResult<Record> (*read)(DebugDecoder&),
                        CountingResult<Record> (*count)(CountingDecoder&),
                        std::optional<Record>& out) {
  if (entry == nullptr) {
    return tovu_reason::Done{};
  }
  const ByteSpan contents = ElfReader::contentsOf(*entry);
  yarro_lib::io::MemReader bytes(contents.data(), contents.size());
  DebugDecoder decoder(bytes);
  DecodeResult<Record> decoded = read(decoder);
  if (!decoded.isOk()) {
    return cutShort(section, reader, *entry, count);
  }
  out.emplace(std::move(decoded.getOk()));
  return tovu_reason::Done{};
}

// The nine names and ".text" are sought in one findSections pass.
constexpr bool fitOnePass() {
  for (const DebugSection& section : kDebugSections) {
    if (section.name.size() > ElfReader::kLongestNameSought) {
      return false;
    }
  }
  return kDebugSections.size() + 1 <= ElfReader::kMostNamesSought;
}
static_assert(fitOnePass(), "the names the load seeks fit one findSections pass");

}  // namespace

Outcome<const SectionEntry*> ELF::decodeDebugSections() {
  // One pass over the section table finds all nine, and ".text" for the
  // step after this one.
  std::array<std::string_view, kDebugSections.size() + 1> names;
  for (size_t k = 0; k < kDebugSections.size(); ++k) {
    names[k] = kDebugSections[k].name;
  }
  names.back() = ".text";
  std::array<const SectionEntry*, names.size()> found{};
  reader->findSections(names.data(), names.size(), found.data());

  const auto& s = kDebugSections;
  std::optional<Comment> decodedComment;
  // The first section that does not decode ends the load; the later ones
  // are not read.
  if (Outcome<> d = decodeSection(s[0], *reader, found[0], readIdInfo, readIdInfo, idInfo);
      !d.ok()) {
    return d.reason();
  }
  if (Outcome<> d = decodeSection(s[1], *reader, found[1], readSpillInfo, readSpillInfo, spillInfo);
      !d.ok()) {
    return d.reason();
  }
  if (Outcome<> d = decodeSection(s[2], *reader, found[2], readSwpInfo, readSwpInfo, swpInfo);
      !d.ok()) {
    return d.reason();
  }
  if (Outcome<> d = decodeSection(s[3], *reader, found[3], readInstrInfo, readInstrInfo, instrInfo);
      !d.ok()) {
    return d.reason();
  }
  if (Outcome<> d =
          decodeSection(s[4], *reader, found[4], readLatencyInfo, readLatencyInfo, latencyInfo);
      !d.ok()) {
    return d.reason();
  }
  if (Outcome<> d = decodeSection(s[5], *reader, found[5], readControlFlowGraph,
                                  readControlFlowGraph, controlFlowGraph);
      !d.ok()) {
    return d.reason();
  }
  if (Outcome<> d = decodeSection(s[6], *reader, found[6], readSrcInfo, readSrcInfo, srcInfo);
      !d.ok()) {
    return d.reason();
  }
  if (Outcome<> d =
          decodeSection(s[7], *reader, found[7], readSymbolInfo, readSymbolInfo, symbolInfo);
      !d.ok()) {
    return d.reason();
  }
  if (Outcome<> d =
          decodeSection(s[8], *reader, found[8], readComment, readComment, decodedComment);
      !d.ok()) {
    return d.reason();
  }
  if (decodedComment) {
    setComment(*decodedComment);
  }
  return found.back();
}

}  // namespace tovu_elf
