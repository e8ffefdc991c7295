#include "tovu_elf/debug_tables.h"

#include <utility>

namespace tovu_elf {

namespace {

using ErrTy = DebugDecoder::ErrTy;

// Reads the location that starts a spill, instr or latency record.
bool readInstrLoc(DebugDecoder& decoder, InstrLoc& loc) {
  auto address = decoder.readU32();
  if (!address.isOk()) return false;
  auto index = decoder.readU8();
  if (!index.isOk()) return false;
  loc = InstrLoc{address.getOk(), index.getOk()};
  return true;
}

}  // namespace

DecodeResult<SpillInfo> readSpillInfo(DebugDecoder& decoder) {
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

DecodeResult<SwpInfo> readSwpInfo(DebugDecoder& decoder) {
  SwpInfo table;
  while (decoder.remaining() != 0) {
    decoder.beginRecord();
    auto address = decoder.readU32();
    if (!address.isOk()) return ErrTy{};
    table.locs.insert(SwpLoc{address.getOk()});
  }
  return table;
}

DecodeResult<InstrInfo> readInstrInfo(DebugDecoder& decoder) {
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

DecodeResult<LatencyInfo> readLatencyInfo(DebugDecoder& decoder) {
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

}  // namespace tovu_elf
