// Per-instruction debug tables: spill, swp, instr and latency information,
// keyed by instruction location. Each section is a run of records that fills
// its contents exactly, with no header or count.
#ifndef TOVU_ELF_DEBUG_TABLES_H
#define TOVU_ELF_DEBUG_TABLES_H

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tovu_elf/debug_decoder.h"

namespace tovu_elf {

struct InstrLoc {
  uint32_t address = 0;
  uint8_t index = 0;  // sub-position at that address

  friend bool operator<(const InstrLoc& a, const InstrLoc& b) {
    return std::tie(a.address, a.index) < std::tie(b.address, b.index);
  }
  friend bool operator==(const InstrLoc& a, const InstrLoc& b) {
    return a.address == b.address && a.index == b.index;
  }
};

struct SwpLoc {
  uint32_t address = 0;

  friend bool operator<(const SwpLoc& a, const SwpLoc& b) { return a.address < b.address; }
  friend bool operator==(const SwpLoc& a, const SwpLoc& b) { return a.address == b.address; }
};

struct SpillInfoValue {
  uint8_t kind = 0;
  std::string text;
};

struct InstrInfoValue {
  uint8_t kind = 0;
};

struct LatencyInfoValue {
  std::array<uint8_t, 5> values{};
};

struct SpillInfo {
  std::map<InstrLoc, SpillInfoValue> entries;
};

struct SwpInfo {
  std::set<SwpLoc> locs;
};

struct InstrInfo {
  std::map<InstrLoc, InstrInfoValue> entries;
};

struct LatencyInfo {
  // Every record of a location, in section order.
  std::map<InstrLoc, std::vector<LatencyInfoValue>> entries;
};

// ".tovu.dbg.spill": address u32, index u8, kind u8, zero-terminated text.
template <typename Decoder>
ResultOf<Decoder, SpillInfo> readSpillInfo(Decoder& decoder);
// ".tovu.dbg.swp": address u32.
template <typename Decoder>
ResultOf<Decoder, SwpInfo> readSwpInfo(Decoder& decoder);
// ".tovu.dbg.instr": address u32, index u8, kind u8.
template <typename Decoder>
ResultOf<Decoder, InstrInfo> readInstrInfo(Decoder& decoder);
// ".tovu.dbg.latency": address u32, index u8, five u8 values.
template <typename Decoder>
ResultOf<Decoder, LatencyInfo> readLatencyInfo(Decoder& decoder);

}  // namespace tovu_elf

#endif  // TOVU_ELF_DEBUG_TABLES_H
