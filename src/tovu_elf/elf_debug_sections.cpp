// The load step that decodes an image's debug sections into its members.
#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "tovu_elf/debug_section_reasons.h"
#include "tovu_elf/elf.h"
#include "yarro_lib/refusal.h"

namespace tovu_elf {

namespace {

using yarro_lib::DiagCode;
using yarro_lib::Diagnostic;

// A debug section with the code of its refusal and the layout its reason
// is told by.
struct DebugSection {
  std::string_view name;
  DiagCode code;
  DebugSectionShape shape;
};

// In the order the load decodes them.
constexpr std::array<DebugSection, 9> kDebugSections = {{
    {".tovu.dbg.id", DiagCode::kDebugIdCutShort, {DebugLayout::kIdRecord, 5}},
    {".tovu.dbg.spill", DiagCode::kDebugSpillCutShort, {DebugLayout::kSpillRecords, 6}},
    {".tovu.dbg.swp", DiagCode::kDebugSwpCutShort, {DebugLayout::kFixedRecords, 4}},
    {".tovu.dbg.instr", DiagCode::kDebugInstrCutShort, {DebugLayout::kFixedRecords, 6}},
    {".tovu.dbg.latency", DiagCode::kDebugLatencyCutShort, {DebugLayout::kFixedRecords, 10}},
    {".tovu.dbg.cfg", DiagCode::kDebugCfgCutShort, {DebugLayout::kFixedRecords, 16}},
    {".tovu.dbg.src", DiagCode::kDebugSrcCutShort, {DebugLayout::kCountedEntries, 0}},
    {".tovu.dbg.sym", DiagCode::kDebugSymCutShort, {DebugLayout::kCountedEntries, 0}},
    {".comment", DiagCode::kDebugCommentCutShort, {DebugLayout::kStrings, 0}},
}};

// Decodes the section over its contents (zero bytes when it has none in
// the file). Absent: `out` stays empty and that is fine.
template <typename Record>
bool decodeSection(const DebugSection& section, const SectionEntry* entry,
                   DecodeResult<Record> (*read)(DebugDecoder&), std::optional<Record>& out,
                   Diagnostic* why) {
  if (entry == nullptr) {
    return true;
  }
  const ByteSpan contents = ElfReader::contentsOf(*entry);
  yarro_lib::io::MemReader bytes(contents.data(), contents.size());
  DebugDecoder decoder(bytes);
  DecodeResult<Record> decoded = read(decoder);
  if (!decoded.isOk()) {
    return yarro_lib::refuse(why, section.code, [&] {
      return debugStopText(section.name, section.shape, contents, bytes.cursor());
    });
  }
  out.emplace(std::move(decoded.getOk()));
  return true;
}

}  // namespace

bool ELF::decodeDebugSections(Diagnostic* why, const SectionEntry*& text) {
  // One pass over the section table finds all nine, and ".text" for the
  // step after this one.
  std::array<std::string_view, kDebugSections.size() + 1> names;
  for (size_t k = 0; k < kDebugSections.size(); ++k) {
    names[k] = kDebugSections[k].name;
  }
  names.back() = ".text";
  std::array<const SectionEntry*, names.size()> found{};
  reader->findSections(names.data(), names.size(), found.data());
  text = found.back();

  const auto& s = kDebugSections;
  std::optional<Comment> decodedComment;
  const bool decoded = decodeSection(s[0], found[0], readIdInfo, idInfo, why) &&
                       decodeSection(s[1], found[1], readSpillInfo, spillInfo, why) &&
                       decodeSection(s[2], found[2], readSwpInfo, swpInfo, why) &&
                       decodeSection(s[3], found[3], readInstrInfo, instrInfo, why) &&
                       decodeSection(s[4], found[4], readLatencyInfo, latencyInfo, why) &&
                       decodeSection(s[5], found[5], readControlFlowGraph, controlFlowGraph, why) &&
                       decodeSection(s[6], found[6], readSrcInfo, srcInfo, why) &&
                       decodeSection(s[7], found[7], readSymbolInfo, symbolInfo, why) &&
                       decodeSection(s[8], found[8], readComment, decodedComment, why);
  if (!decoded) {
    return false;
  }
  if (decodedComment) {
    setComment(std::move(*decodedComment));
  }
  return true;
}

}  // namespace tovu_elf
