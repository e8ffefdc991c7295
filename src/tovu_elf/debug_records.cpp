#include "tovu_elf/debug_records.h"

#include <utility>

namespace tovu_elf {

namespace {

constexpr uint64_t kCfgRecordSize = 16;  // four 32-bit words
constexpr uint64_t kLengthBytes = 8;     // a length-prefixed string, empty at least

template <typename Decoder>
auto readString(Decoder& decoder) {
  return decoder.readStr();
}

// The key that starts an entry of a counted map, marked as the start of a
// record so that a failed read can name its entry.
template <typename Decoder>
auto readEntryKey(Decoder& decoder) {
  decoder.beginRecord();
  return decoder.readStr();
}

template <typename Decoder>
auto readSrcList(Decoder& decoder) -> ResultOf<Decoder, SrcList> {
  using ErrTy = typename Decoder::ErrTy;
  auto items = decoder.readVec(readString<Decoder>, kLengthBytes);
  if (!items.isOk()) return ErrTy{};
  return SrcList{std::move(items.getOk())};
}

template <typename Decoder>
auto readSymbolAddr(Decoder& decoder) -> ResultOf<Decoder, SymbolAddr> {
  using ErrTy = typename Decoder::ErrTy;
  auto kind = decoder.readU8();
  if (!kind.isOk()) return ErrTy{};
  auto address = decoder.readU32();
  if (!address.isOk()) return ErrTy{};
  return SymbolAddr{kind.getOk(), address.getOk()};
}

}  // namespace

template <typename Decoder>
ResultOf<Decoder, IdInfo> readIdInfo(Decoder& decoder) {
  using ErrTy = typename Decoder::ErrTy;
  auto code = decoder.readU8();
  if (!code.isOk()) return ErrTy{};
  auto valueA = decoder.readU16();
  if (!valueA.isOk()) return ErrTy{};
  auto valueB = decoder.readU16();
  if (!valueB.isOk()) return ErrTy{};
  return IdInfo{code.getOk(), valueA.getOk(), valueB.getOk()};
}

template <typename Decoder>
ResultOf<Decoder, ControlFlowGraph> readControlFlowGraph(Decoder& decoder) {
  using ErrTy = typename Decoder::ErrTy;
  ControlFlowGraph graph;
  // The entries that the bytes hold, known before any is read: one block.
  if constexpr (Decoder::kBuildsValues) {
    graph.entries.reserve(static_cast<size_t>(decoder.remaining() / kCfgRecordSize));
  }
  while (decoder.remaining() != 0) {
    decoder.beginRecord();
    CfgEntry entry;
    for (uint32_t& word : entry.words) {
      auto read = decoder.readU32();
      if (!read.isOk()) return ErrTy{};
      word = read.getOk();
    }
    if constexpr (Decoder::kBuildsValues) {
      graph.entries.push_back(entry);
    }
  }
  return graph;
}

template <typename Decoder>
ResultOf<Decoder, SrcInfo> readSrcInfo(Decoder& decoder) {
  using ErrTy = typename Decoder::ErrTy;
  auto entries = decoder.readMap(readEntryKey<Decoder>, readSrcList<Decoder>);
  if (!entries.isOk()) return ErrTy{};
  return SrcInfo{std::move(entries.getOk())};
}

template <typename Decoder>
ResultOf<Decoder, SymbolInfo> readSymbolInfo(Decoder& decoder) {
  using ErrTy = typename Decoder::ErrTy;
  auto entries = decoder.readMap(readEntryKey<Decoder>, readSymbolAddr<Decoder>);
  if (!entries.isOk()) return ErrTy{};
  return SymbolInfo{std::move(entries.getOk())};
}

template <typename Decoder>
ResultOf<Decoder, Comment> readComment(Decoder& decoder) {
  using ErrTy = typename Decoder::ErrTy;
  Comment comment;
  // One string per zero byte, counted in the bytes there: one block for them.
  if constexpr (Decoder::kBuildsValues) {
    comment.entries.reserve(decoder.countAhead(0));
  }
  while (decoder.remaining() != 0) {
    decoder.beginRecord();
    auto text = decoder.readCStr();
    if (!text.isOk()) return ErrTy{};
    if constexpr (Decoder::kBuildsValues) {
      comment.entries.push_back(std::move(text.getOk()));
    }
  }
  return comment;
}

// The load's decoder and the one that checks.
template DecodeResult<IdInfo> readIdInfo(DebugDecoder& decoder);
template CheckResult<IdInfo> readIdInfo(CheckingDecoder& decoder);
template DecodeResult<ControlFlowGraph> readControlFlowGraph(DebugDecoder& decoder);
template CheckResult<ControlFlowGraph> readControlFlowGraph(CheckingDecoder& decoder);
template DecodeResult<SrcInfo> readSrcInfo(DebugDecoder& decoder);
template CheckResult<SrcInfo> readSrcInfo(CheckingDecoder& decoder);
template DecodeResult<SymbolInfo> readSymbolInfo(DebugDecoder& decoder);
template CheckResult<SymbolInfo> readSymbolInfo(CheckingDecoder& decoder);
template DecodeResult<Comment> readComment(DebugDecoder& decoder);
template CheckResult<Comment> readComment(CheckingDecoder& decoder);

}  // namespace tovu_elf
