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

// Where the decode of a section stopped, from what its reader kept.
Reason cutShort(const DebugSection& section, ByteSpan contents,
                const yarro_lib::io::ByteCursor& stop) {
  return Reason(section.code, contents.size(), stop.shortAt(), stop.shortWanted(), stop.records(),
                stop.recordStart(), announcedCount(contents));
}

// Decodes the section over its contents (zero bytes when it has none in
// the file). Absent: `out` stays empty and that is fine.
template <typename Record>
Outcome<> decodeSection(const DebugSection& section, const SectionEntry* entry,
                        DecodeResult<Record> (*read)(DebugDecoder&), std::optional<Record>& out) {
  if (entry == nullptr) {
    return tovu_reason::Done{};
  }
  const ByteSpan contents = ElfReader::contentsOf(*entry);
  yarro_lib::io::MemReader bytes(contents.data(), contents.size());
  DebugDecoder decoder(bytes);
  DecodeResult<Record> decoded = read(decoder);
  if (!decoded.isOk()) {
    return cutShort(section, contents, bytes.cursor());
  }
  out.emplace(std::move(decoded.getOk()));
  return tovu_reason::Done{};
}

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
  if (Outcome<> d = decodeSection(s[0], found[0], readIdInfo, idInfo); !d.ok()) {
    return d.reason();
  }
  if (Outcome<> d = decodeSection(s[1], found[1], readSpillInfo, spillInfo); !d.ok()) {
    return d.reason();
  }
  if (Outcome<> d = decodeSection(s[2], found[2], readSwpInfo, swpInfo); !d.ok()) {
    return d.reason();
  }
  if (Outcome<> d = decodeSection(s[3], found[3], readInstrInfo, instrInfo); !d.ok()) {
    return d.reason();
  }
  if (Outcome<> d = decodeSection(s[4], found[4], readLatencyInfo, latencyInfo); !d.ok()) {
    return d.reason();
  }
  if (Outcome<> d = decodeSection(s[5], found[5], readControlFlowGraph, controlFlowGraph);
      !d.ok()) {
    return d.reason();
  }
  if (Outcome<> d = decodeSection(s[6], found[6], readSrcInfo, srcInfo); !d.ok()) {
    return d.reason();
  }
  if (Outcome<> d = decodeSection(s[7], found[7], readSymbolInfo, symbolInfo); !d.ok()) {
    return d.reason();
  }
  if (Outcome<> d = decodeSection(s[8], found[8], readComment, decodedComment); !d.ok()) {
    return d.reason();
  }
  if (decodedComment) {
    setComment(*decodedComment);
  }
  return found.back();
}

}  // namespace tovu_elf
