#include "tovu_elf/debug_tables.h"

#include <utility>

namespace tovu_elf {

namespace {

// Reads the location that starts a spill, instr or latency record.
template <typename Decoder>
bool readInstrLoc(Decoder& decoder, InstrLoc& loc) {
  auto address = decoder.readU32();
  if (!address.isOk()) return false;
  auto index = decoder.readU8();
  if (!index.isOk()) return false;
  loc = InstrLoc{address.getOk(), index.getOk()};
  return true;
}

template <typename Decoder>
auto readSpillInfoWith(Decoder& decoder) -> typename Decoder::template Res<SpillInfo> {
  using ErrTy = typename Decoder::ErrTy;
  SpillInfo table;
  while (decoder.remaining() != 0) {
    decoder.beginRecord();
    InstrLoc loc;
    if (!readInstrLoc(decoder, loc)) return ErrTy{};
    auto kind = decoder.readU8();
    if (!kind.isOk()) return ErrTy{};
    auto text = decoder.readCStr();
    if (!text.isOk()) return ErrTy{};
    table.entries.emplace(loc, SpillInfoValue{kind.getOk(), std::move(text.getOk())});
  }
  return table;
}

template <typename Decoder>
auto readSwpInfoWith(Decoder& decoder) -> typename Decoder::template Res<SwpInfo> {
  using ErrTy = typename Decoder::ErrTy;
  SwpInfo table;
  while (decoder.remaining() != 0) {
    decoder.beginRecord();
    auto address = decoder.readU32();
    if (!address.isOk()) return ErrTy{};
    table.locs.insert(SwpLoc{address.getOk()});
  }
  return table;
}

template <typename Decoder>
auto readInstrInfoWith(Decoder& decoder) -> typename Decoder::template Res<InstrInfo> {
  using ErrTy = typename Decoder::ErrTy;
  InstrInfo table;
  while (decoder.remaining() != 0) {
    decoder.beginRecord();
    InstrLoc loc;
    if (!readInstrLoc(decoder, loc)) return ErrTy{};
    auto kind = decoder.readU8();
    if (!kind.isOk()) return ErrTy{};
    table.entries.emplace(loc, InstrInfoValue{kind.getOk()});
  }
  return table;
}

template <typename Decoder>
auto readLatencyInfoWith(Decoder& decoder) -> typename Decoder::template Res<LatencyInfo> {
  using ErrTy = typename Decoder::ErrTy;
  LatencyInfo table;
  while (decoder.remaining() != 0) {
    decoder.beginRecord();
    InstrLoc loc;
    if (!readInstrLoc(decoder, loc)) return ErrTy{};
    LatencyInfoValue value;
    for (uint8_t& byte : value.values) {
      auto read = decoder.readU8();
      if (!read.isOk()) return ErrTy{};
      byte = read.getOk();
    }
    table.entries[loc].push_back(value);
  }
  return table;
}

}  // namespace

DecodeResult<SpillInfo> readSpillInfo(DebugDecoder& decoder) { return readSpillInfoWith(decoder); }
CountingResult<SpillInfo> readSpillInfo(CountingDecoder& decoder) {
  return readSpillInfoWith(decoder);
}
DecodeResult<SwpInfo> readSwpInfo(DebugDecoder& decoder) { return readSwpInfoWith(decoder); }
CountingResult<SwpInfo> readSwpInfo(CountingDecoder& decoder) { return readSwpInfoWith(decoder); }
DecodeResult<InstrInfo> readInstrInfo(DebugDecoder& decoder) { return readInstrInfoWith(decoder); }
CountingResult<InstrInfo> readInstrInfo(CountingDecoder& decoder) {
  return readInstrInfoWith(decoder);
}
DecodeResult<LatencyInfo> readLatencyInfo(DebugDecoder& decoder) {
  return readLatencyInfoWith(decoder);
}
CountingResult<LatencyInfo> readLatencyInfo(CountingDecoder& decoder) {
  return readLatencyInfoWith(decoder);
}

}  // namespace tovu_elf
