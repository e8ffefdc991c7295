// The load step that decodes an image's debug sections into its members.
#include <optional>
#include <string_view>
#include <utility>

#include "tovu_elf/elf.h"

namespace tovu_elf {

namespace {

// Decodes the first section of that name over its contents (zero bytes when
// it has none in the file). Absent: `out` stays empty and that is fine.
template <typename Record>
bool decodeSection(const ElfReader& reader, std::string_view name,
                   DecodeResult<Record> (*read)(DebugDecoder&), std::optional<Record>& out) {
  const SectionEntry* entry = reader.findSection(name);
  if (entry == nullptr) {
    return true;
  }
  yarro_lib::io::MemReader bytes(entry->contents.data(), entry->contents.size());
  DebugDecoder decoder(bytes);
  DecodeResult<Record> decoded = read(decoder);
  if (!decoded.isOk()) {
    return false;
  }
  out.emplace(std::move(decoded.getOk()));
  return true;
}

}  // namespace

bool ELF::decodeDebugSections() {
  const ElfReader& r = *reader;
  std::optional<Comment> decodedComment;
  const bool decoded = decodeSection(r, ".tovu.dbg.id", readIdInfo, idInfo) &&
                       decodeSection(r, ".tovu.dbg.spill", readSpillInfo, spillInfo) &&
                       decodeSection(r, ".tovu.dbg.swp", readSwpInfo, swpInfo) &&
                       decodeSection(r, ".tovu.dbg.instr", readInstrInfo, instrInfo) &&
                       decodeSection(r, ".tovu.dbg.latency", readLatencyInfo, latencyInfo) &&
                       decodeSection(r, ".tovu.dbg.cfg", readControlFlowGraph, controlFlowGraph) &&
                       decodeSection(r, ".tovu.dbg.src", readSrcInfo, srcInfo) &&
                       decodeSection(r, ".tovu.dbg.sym", readSymbolInfo, symbolInfo) &&
                       decodeSection(r, ".comment", readComment, decodedComment);
  if (!decoded) {
    return false;
  }
  if (decodedComment) {
    setComment(*decodedComment);
  }
  return true;
}

}  // namespace tovu_elf
