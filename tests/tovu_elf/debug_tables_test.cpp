// The per-instruction debug tables decoded from their section contents.
#include "tovu_elf/debug_tables.h"

#include <gtest/gtest.h>

#include <vector>

#include "debug_bytes.h"

namespace {

using namespace tovu_elf;
using namespace tovu_test;

// Lays out one 6-byte record: four bytes of address, then the index, then the kind. Records built
// with the same address and index differ only in their last byte.
Bytes instrRecord(uint32_t address, uint8_t index, uint8_t kind) {
  return concat({u32(address), u8(index), u8(kind)});
}

// Only the first of the five values varies, so a test can tell records of one location apart by
// `values[0]`. Each record takes 4 + 1 + 5 + 1 = 11 bytes with its index.
Bytes latencyRecord(uint32_t address, uint8_t index, uint8_t first) {
  return concat({u32(address), u8(index), {first, 2, 3, 4, 5}});
}

TEST(InstrLoc, OrdersByAddressThenIndex) {
  EXPECT_TRUE((InstrLoc{16, 2} < InstrLoc{17, 0}));
  EXPECT_TRUE((InstrLoc{16, 0} < InstrLoc{16, 1}));
  EXPECT_FALSE((InstrLoc{16, 1} < InstrLoc{16, 1}));
  EXPECT_EQ((InstrLoc{16, 1}), (InstrLoc{16, 1}));
}

TEST(SpillInfo, DecodesRecordsAndKeepsTheFirstOfALocation) {
  // Location {32, 1} comes first and again last, so one input covers both rules: the entries are
  // sorted, and kind 9 stays while the later kind 7 is dropped.
  const Bytes bytes = concat({u32(32), u8(1), u8(9), cstr("spilled a0"),  //
                              u32(16), u8(0), u8(4), cstr(""),            //
                              u32(32), u8(1), u8(7), cstr("later")});
  auto table = decodeWith(readSpillInfo<DebugDecoder>, bytes);
  ASSERT_TRUE(table.isOk());
  const auto& entries = table.getOk().entries;
  ASSERT_EQ(entries.size(), 2U);
  EXPECT_EQ(entries.begin()->first, (InstrLoc{16, 0}));
  EXPECT_EQ(entries.begin()->second.kind, 4);
  EXPECT_EQ(entries.begin()->second.text, "");
  EXPECT_EQ(entries.at(InstrLoc{32, 1}).kind, 9);
  EXPECT_EQ(entries.at(InstrLoc{32, 1}).text, "spilled a0");

  auto empty = decodeWith(readSpillInfo<DebugDecoder>, Bytes());
  ASSERT_TRUE(empty.isOk());
  EXPECT_TRUE(empty.getOk().entries.empty());
}

TEST(SpillInfo, FailsWhenARecordIsCutShort) {
  // The record stops at three different places: after its fixed bytes with no text at all, inside
  // a text without a zero byte, and one byte short of the fixed part.
  EXPECT_FALSE(decodeWith(readSpillInfo<DebugDecoder>, concat({u32(16), u8(0), u8(4)})).isOk());
  EXPECT_FALSE(
      decodeWith(readSpillInfo<DebugDecoder>, concat({u32(16), u8(0), u8(4), bytesOf("no end")}))
          .isOk());
  EXPECT_FALSE(decodeWith(readSpillInfo<DebugDecoder>, concat({u32(16), u8(0)})).isOk());
}

TEST(SwpInfo, IsASortedSetOfAddresses) {
  auto table = decodeWith(readSwpInfo<DebugDecoder>, concat({u32(7), u32(3), u32(7)}));
  ASSERT_TRUE(table.isOk());
  std::vector<uint32_t> addresses;
  for (const SwpLoc& loc : table.getOk().locs) addresses.push_back(loc.address);
  EXPECT_EQ(addresses, (std::vector<uint32_t>{3, 7}));

  // Six bytes hold one whole address and two bytes over, which fails the decoding. Zero bytes
  // leave nothing over and decode to an empty set.
  EXPECT_FALSE(decodeWith(readSwpInfo<DebugDecoder>, Bytes(6, 0)).isOk());
  EXPECT_TRUE(decodeWith(readSwpInfo<DebugDecoder>, Bytes()).isOk());
}

TEST(InstrInfo, KeepsTheFirstKindOfALocation) {
  auto same = decodeWith(readInstrInfo<DebugDecoder>,
                         concat({instrRecord(16, 0, 1), instrRecord(16, 0, 2)}));
  ASSERT_TRUE(same.isOk());
  ASSERT_EQ(same.getOk().entries.size(), 1U);
  EXPECT_EQ(same.getOk().entries.at(InstrLoc{16, 0}).kind, 1);

  const Bytes two = concat({instrRecord(16, 0, 1), instrRecord(16, 1, 2)});
  auto different = decodeWith(readInstrInfo<DebugDecoder>, two);
  ASSERT_TRUE(different.isOk());
  EXPECT_EQ(different.getOk().entries.size(), 2U);
  // One byte beyond two whole records is refused, not ignored.
  EXPECT_FALSE(decodeWith(readInstrInfo<DebugDecoder>, concat({two, {0}})).isOk());
}

TEST(LatencyInfo, KeepsEveryRecordOfALocationInSectionOrder) {
  // The records of address 8 stand on both sides of the one for address 4. Grouping them must
  // still give 10 before 30.
  const Bytes bytes =
      concat({latencyRecord(8, 0, 10), latencyRecord(4, 0, 20), latencyRecord(8, 0, 30)});
  auto table = decodeWith(readLatencyInfo<DebugDecoder>, bytes);
  ASSERT_TRUE(table.isOk());
  const auto& entries = table.getOk().entries;
  ASSERT_EQ(entries.size(), 2U);
  const std::vector<LatencyInfoValue>& a = entries.at(InstrLoc{8, 0});
  ASSERT_EQ(a.size(), 2U);
  EXPECT_EQ(a[0].values, (std::array<uint8_t, 5>{10, 2, 3, 4, 5}));
  EXPECT_EQ(a[1].values[0], 30);
  EXPECT_EQ(entries.at(InstrLoc{4, 0}).size(), 1U);

  // The 33 bytes less one leave two whole records and 10 of the 11 bytes of a third.
  EXPECT_FALSE(
      decodeWith(readLatencyInfo<DebugDecoder>, Bytes(bytes.begin(), bytes.end() - 1)).isOk());
}

}  // namespace
