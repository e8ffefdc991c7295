// The program-level debug records decoded from their section contents.
#include "tovu_elf/debug_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debug_bytes.h"

namespace {

using namespace tovu_elf;
using namespace tovu_test;

TEST(IdInfo, ReadsFiveBytesAndIgnoresTheRest) {
  // The second input has three extra bytes, which must change nothing.
  for (const Bytes& bytes : {Bytes{7, 2, 1, 4, 3}, Bytes{7, 2, 1, 4, 3, 9, 9, 9}}) {
    auto id = decodeWith(readIdInfo<DebugDecoder>, bytes);
    ASSERT_TRUE(id.isOk());
    EXPECT_EQ(id.getOk().code, 7);
    // Both values are little-endian pairs following the one-byte code: 2 + 1 * 256 = 258 and 4 + 3
    // * 256 = 772.
    EXPECT_EQ(id.getOk().valueA, 258);
    EXPECT_EQ(id.getOk().valueB, 772);
  }
  // Four bytes are one short of a record, which is an error, as is empty input.
  EXPECT_FALSE(decodeWith(readIdInfo<DebugDecoder>, Bytes{7, 2, 1, 4}).isOk());
  EXPECT_FALSE(decodeWith(readIdInfo<DebugDecoder>, Bytes()).isOk());
}

TEST(ControlFlowGraph, IsARunOfFourWordEntries) {
  // Eight four-byte words make 32 bytes, or two entries of 16.
  const Bytes two = concat({u32(1), u32(2), u32(3), u32(4), u32(5), u32(6), u32(7), u32(8)});
  auto graph = decodeWith(readControlFlowGraph<DebugDecoder>, two);
  ASSERT_TRUE(graph.isOk());
  ASSERT_EQ(graph.getOk().entries.size(), 2U);
  EXPECT_EQ(graph.getOk().entries[0].words, (std::array<uint32_t, 4>{1, 2, 3, 4}));
  EXPECT_EQ(graph.getOk().entries[1].words, (std::array<uint32_t, 4>{5, 6, 7, 8}));

  // A 33rd byte begins an entry that cannot be completed, so the whole decode fails instead of
  // dropping the remainder. Empty input is valid, because there is no count to read.
  EXPECT_FALSE(decodeWith(readControlFlowGraph<DebugDecoder>, concat({two, {0}})).isOk());
  auto empty = decodeWith(readControlFlowGraph<DebugDecoder>, Bytes());
  ASSERT_TRUE(empty.isOk());
  EXPECT_TRUE(empty.getOk().entries.empty());
}

TEST(SrcInfo, MapsKeysToStringListsAndKeepsTheFirstOfAKey) {
  auto none = decodeWith(readSrcInfo<DebugDecoder>, u64(0));
  ASSERT_TRUE(none.isOk());
  EXPECT_TRUE(none.getOk().entries.empty());

  const Bytes emptyKey = concat({u64(1), str(""), u64(0)});
  // Eight bytes each for the entry count, the key's length and the list's count; the empty key
  // adds none. This checks the test's own input before the decoder sees it.
  ASSERT_EQ(emptyKey.size(), 24U);
  auto one = decodeWith(readSrcInfo<DebugDecoder>, emptyKey);
  ASSERT_TRUE(one.isOk());
  ASSERT_EQ(one.getOk().entries.size(), 1U);
  EXPECT_TRUE(one.getOk().entries.at("").items.empty());

  // "b.c" comes twice, the second time with an empty list. The repeat is read but not stored,
  // leaving two entries with "x" and "y" intact, and "a.c" comes first despite its place in the
  // input.
  const Bytes three = concat({u64(3), str("b.c"), u64(2), str("x"), str("y"),  //
                              str("a.c"), u64(1), str("z"),                    //
                              str("b.c"), u64(0)});
  auto src = decodeWith(readSrcInfo<DebugDecoder>, three);
  ASSERT_TRUE(src.isOk());
  ASSERT_EQ(src.getOk().entries.size(), 2U);
  EXPECT_EQ(src.getOk().entries.begin()->first, "a.c");
  EXPECT_EQ(src.getOk().entries.at("b.c").items, (std::vector<std::string>{"x", "y"}));

  // Input that ends early must fail: here the count promises two entries and one follows.
  EXPECT_FALSE(decodeWith(readSrcInfo<DebugDecoder>, concat({u64(2), str("a"), u64(0)})).isOk());
  // The list's only string claims three bytes but has two.
  EXPECT_FALSE(decodeWith(readSrcInfo<DebugDecoder>,
                          concat({u64(1), str("a"), u64(1), u64(3), bytesOf("ab")}))
                   .isOk());
  // Seven bytes cannot hold the eight-byte count. Empty input fails for the same reason, so zero
  // entries must be written as an explicit count of 0.
  EXPECT_FALSE(decodeWith(readSrcInfo<DebugDecoder>, Bytes(7, 0)).isOk());
  EXPECT_FALSE(decodeWith(readSrcInfo<DebugDecoder>, Bytes()).isOk());
}

TEST(SrcInfo, KeysOrderByUnsignedBytes) {
  // The byte 0xC3 is 195, above 'a' at 97, but negative as a signed char. A signed comparison
  // would put that key first; the expected order has it last.
  const Bytes bytes =
      concat({u64(3), str("\xC3\xA9"), u64(0), str("ab"), u64(0), str("a"), u64(0)});
  auto src = decodeWith(readSrcInfo<DebugDecoder>, bytes);
  ASSERT_TRUE(src.isOk());
  std::vector<std::string> keys;
  for (const auto& [key, list] : src.getOk().entries) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "ab", "\xC3\xA9"}));
}

TEST(SymbolInfo, MapsNamesToKindAndAddress) {
  // Each entry is a name, a one-byte kind and a four-byte address, given here out of name order.
  auto sorted =
      decodeWith(readSymbolInfo<DebugDecoder>, concat({u64(2), str("b"), u8(1), u32(0x200),  //
                                                       str("a"), u8(2), u32(0x100)}));
  ASSERT_TRUE(sorted.isOk());
  ASSERT_EQ(sorted.getOk().entries.size(), 2U);
  EXPECT_EQ(sorted.getOk().entries.begin()->first, "a");
  EXPECT_EQ(sorted.getOk().entries.at("b").address, 0x200U);

  // For a repeated name the first entry wins as a whole: kind 1 and address 0x10, with nothing
  // taken from the second.
  auto twice =
      decodeWith(readSymbolInfo<DebugDecoder>, concat({u64(2), str("a"), u8(1), u32(0x10),  //
                                                       str("a"), u8(2), u32(0x20)}));
  ASSERT_TRUE(twice.isOk());
  ASSERT_EQ(twice.getOk().entries.size(), 1U);
  EXPECT_EQ(twice.getOk().entries.at("a").kind, 1);
  EXPECT_EQ(twice.getOk().entries.at("a").address, 0x10U);

  // The entry stops after its kind, with the address absent.
  EXPECT_FALSE(decodeWith(readSymbolInfo<DebugDecoder>, concat({u64(1), str("a"), u8(1)})).isOk());
  EXPECT_FALSE(decodeWith(readSymbolInfo<DebugDecoder>, Bytes()).isOk());
}

TEST(Comment, IsARunOfZeroTerminatedStrings) {
  // The first zero ends "A" and the second ends an empty string, which counts as an entry of its
  // own.
  auto two = decodeWith(readComment<DebugDecoder>, Bytes{0x41, 0, 0});
  ASSERT_TRUE(two.isOk());
  EXPECT_EQ(two.getOk().entries, (std::vector<std::string>{"A", ""}));

  // Text that runs to the end without a zero byte is an error, not a last string.
  EXPECT_FALSE(decodeWith(readComment<DebugDecoder>, Bytes{0x41, 0x42}).isOk());
  auto none = decodeWith(readComment<DebugDecoder>, Bytes());
  ASSERT_TRUE(none.isOk());
  EXPECT_TRUE(none.getOk().entries.empty());
}

}  // namespace
