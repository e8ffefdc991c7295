#include "tovu_elf/debug_tables.h"

#include <utility>

namespace tovu_elf {

namespace {

// Reads the location that starts a spill, instr or latency record.
template <typename Decoder>
ResultOf<Decoder, InstrLoc> readInstrLoc(Decoder& decoder) {
  using ErrTy = typename Decoder::ErrTy;
  auto address = decoder.readU32();
  if (!address.isOk()) return ErrTy{};
  auto index = decoder.readU8();
  if (!index.isOk()) return ErrTy{};
  return InstrLoc{address.getOk(), index.getOk()};
}

}  // namespace

template <typename Decoder>
ResultOf<Decoder, SpillInfo> readSpillInfo(Decoder& decoder) {
  using ErrTy = typename Decoder::ErrTy;
  SpillInfo table;
  while (decoder.remaining() != 0) {
    decoder.beginRecord();
    auto loc = readInstrLoc(decoder);
    if (!loc.isOk()) return ErrTy{};
    auto kind = decoder.readU8();
    if (!kind.isOk()) return ErrTy{};
    auto text = decoder.readCStr();
    if (!text.isOk()) return ErrTy{};
    if constexpr (Decoder::kBuildsValues) {
      table.entries.emplace(loc.getOk(), SpillInfoValue{kind.getOk(), std::move(text.getOk())});
    }
  }
  return table;
}

template <typename Decoder>
ResultOf<Decoder, SwpInfo> readSwpInfo(Decoder& decoder) {
  using ErrTy = typename Decoder::ErrTy;
  SwpInfo table;
  while (decoder.remaining() != 0) {
    decoder.beginRecord();
    auto address = decoder.readU32();
    if (!address.isOk()) return ErrTy{};
    if constexpr (Decoder::kBuildsValues) {
      table.locs.insert(SwpLoc{address.getOk()});
    }
  }
  return table;
}

template <typename Decoder>
ResultOf<Decoder, InstrInfo> readInstrInfo(Decoder& decoder) {
  using ErrTy = typename Decoder::ErrTy;
  InstrInfo table;
  while (decoder.remaining() != 0) {
    decoder.beginRecord();
    auto loc = readInstrLoc(decoder);
    if (!loc.isOk()) return ErrTy{};
    auto kind = decoder.readU8();
    if (!kind.isOk()) return ErrTy{};
    if constexpr (Decoder::kBuildsValues) {
      table.entries.emplace(loc.getOk(), InstrInfoValue{kind.getOk()});
    }
  }
  return table;
}

template <typename Decoder>
ResultOf<Decoder, LatencyInfo> readLatencyInfo(Decoder& decoder) {
  using ErrTy = typename Decoder::ErrTy;
  LatencyInfo table;
  while (decoder.remaining() != 0) {
    decoder.beginRecord();
    auto loc = readInstrLoc(decoder);
    if (!loc.isOk()) return ErrTy{};
    LatencyInfoValue value;
    for (uint8_t& byte : value.values) {
      auto read = decoder.readU8();
      if (!read.isOk()) return ErrTy{};
      byte = read.getOk();
    }
    if constexpr (Decoder::kBuildsValues) {
      table.entries[loc.getOk()].push_back(value);
    }
  }
  return table;
}

// The load's decoder and the one that checks.
template DecodeResult<SpillInfo> readSpillInfo(DebugDecoder& decoder);
template CheckResult<SpillInfo> readSpillInfo(CheckingDecoder& decoder);
template DecodeResult<SwpInfo> readSwpInfo(DebugDecoder& decoder);
template CheckResult<SwpInfo> readSwpInfo(CheckingDecoder& decoder);
template DecodeResult<InstrInfo> readInstrInfo(DebugDecoder& decoder);
template CheckResult<InstrInfo> readInstrInfo(CheckingDecoder& decoder);
template DecodeResult<LatencyInfo> readLatencyInfo(DebugDecoder& decoder);
template CheckResult<LatencyInfo> readLatencyInfo(CheckingDecoder& decoder);

}  // namespace tovu_elf
