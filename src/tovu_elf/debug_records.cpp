#include "tovu_elf/debug_records.h"

#include <utility>

namespace tovu_elf {

namespace {

using ErrTy = DebugDecoder::ErrTy;

constexpr uint64_t kCfgRecordSize = 16;  // four 32-bit words
constexpr uint64_t kLengthBytes = 8;     // a length-prefixed string, empty at least

DecodeResult<std::string> readString(DebugDecoder& decoder) { return decoder.readStr(); }

// The key that starts an entry of a counted map, marked as the start of a
// record so that a failed read can name its entry.
DecodeResult<std::string> readEntryKey(DebugDecoder& decoder) {
  decoder.beginRecord();
  return decoder.readStr();
}

DecodeResult<SrcList> readSrcList(DebugDecoder& decoder) {
  auto items = decoder.readVec(readString, kLengthBytes);
  if (!items.isOk()) return ErrTy{};
  return SrcList{std::move(items.getOk())};
}

DecodeResult<SymbolAddr> readSymbolAddr(DebugDecoder& decoder) {
  auto kind = decoder.readU8();
  if (!kind.isOk()) return ErrTy{};
  auto address = decoder.readU32();
  if (!address.isOk()) return ErrTy{};
  return SymbolAddr{kind.getOk(), address.getOk()};
}

}  // namespace

DecodeResult<IdInfo> readIdInfo(DebugDecoder& decoder) {
  auto code = decoder.readU8();
  if (!code.isOk()) return ErrTy{};
  auto valueA = decoder.readU16();
  if (!valueA.isOk()) return ErrTy{};
  auto valueB = decoder.readU16();
  if (!valueB.isOk()) return ErrTy{};
  return IdInfo{code.getOk(), valueA.getOk(), valueB.getOk()};
}

DecodeResult<ControlFlowGraph> readControlFlowGraph(DebugDecoder& decoder) {
  ControlFlowGraph graph;
  // The entries that the bytes hold, known before any is read: one block.
  graph.entries.reserve(static_cast<size_t>(decoder.remaining() / kCfgRecordSize));
  while (decoder.remaining() != 0) {
    decoder.beginRecord();
    CfgEntry entry;
    for (uint32_t& word : entry.words) {
      auto read = decoder.readU32();
      if (!read.isOk()) return ErrTy{};
      word = read.getOk();
    }
    graph.entries.push_back(entry);
  }
  return graph;
}

DecodeResult<SrcInfo> readSrcInfo(DebugDecoder& decoder) {
  auto entries = decoder.readMap(readEntryKey, readSrcList);
  if (!entries.isOk()) return ErrTy{};
  return SrcInfo{std::move(entries.getOk())};
}

DecodeResult<SymbolInfo> readSymbolInfo(DebugDecoder& decoder) {
  auto entries = decoder.readMap(readEntryKey, readSymbolAddr);
  if (!entries.isOk()) return ErrTy{};
  return SymbolInfo{std::move(entries.getOk())};
}

DecodeResult<Comment> readComment(DebugDecoder& decoder) {
  Comment comment;
  // One string per zero byte, counted in the bytes there: one block for them.
  comment.entries.reserve(decoder.cursor().count(0));
  while (decoder.remaining() != 0) {
    decoder.beginRecord();
    auto text = decoder.readCStr();
    if (!text.isOk()) return ErrTy{};
    comment.entries.push_back(std::move(text.getOk()));
  }
  return comment;
}

}  // namespace tovu_elf
