// Typed reads of the debug encoding over bytes in memory.
#include "yarro_lib/serialize/binary/decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/image_writer.h"
#include "yarro_lib/io/counting_reader.h"
#include "yarro_lib/io/mem_reader.h"

namespace {

using tovu_test::Bytes;
using tovu_test::bytesOf;
using tovu_test::concat;
using tovu_test::littleEndian;
using yarro_lib::io::MemReader;
using Decoder = yarro_lib::serialize::binary::Decoder<MemReader>;

// A reader and its decoder over a copy of the given bytes.
struct Input {
  // The members are set in the order they are declared: the data is moved into bytes first, and
  // only then does the reader take its pointer. With the reader declared above bytes, it would be
  // built over a vector that does not exist yet. The reader points into this object's own bytes,
  // so they must not be resized while it is in use.
  explicit Input(Bytes data) : bytes(std::move(data)), reader(bytes.data(), bytes.size()) {}
  Bytes bytes;
  MemReader reader;
  // Bound to the reader above, so a test can decode here and then look at reader.remaining to see
  // what was consumed.
  Decoder decoder{reader};
};

// The same over a reader that keeps where the reads fell short.
struct CountingInput {
  // Depends on the same member order as Input: bytes, then the reader over them, then the decoder
  // over the reader.
  explicit CountingInput(Bytes data) : bytes(std::move(data)), reader(bytes.data(), bytes.size()) {}
  Bytes bytes;
  yarro_lib::io::CountingReader reader;
  yarro_lib::serialize::binary::Decoder<yarro_lib::io::CountingReader> decoder{reader};
};

// The length goes in front as eight little-endian bytes, so "ab" becomes ten bytes: 2, seven
// zeros, 'a', 'b'.
Bytes lengthPrefixed(const std::string& text) {
  return concat({littleEndian(text.size(), 8), bytesOf(text)});
}

TEST(MemReader, CopiesWhatRemainsAndAdvances) {
  const Bytes bytes = {1, 2, 3};
  MemReader reader(bytes.data(), bytes.size());
  uint8_t out[4] = {};
  EXPECT_EQ(reader.read(out, 2), 2U);
  EXPECT_EQ(reader.remaining, 1U);
  // A raw read may be partial: four bytes are asked for with one left, so one is copied and 1 is
  // returned. The typed reads below fail in that situation instead.
  EXPECT_EQ(reader.read(out, 4), 1U);
  EXPECT_EQ(out[0], 3);
  EXPECT_EQ(reader.remaining, 0U);
  EXPECT_EQ(reader.read(out, 1), 0U);

  // A null pointer with size zero is a valid empty input, and reading it gives zero bytes.
  MemReader nothing(nullptr, 0);
  EXPECT_EQ(nothing.read(out, 1), 0U);
}

TEST(MemReader, ReadsIntegersInEitherByteOrder) {
  const Bytes bytes = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
  for (const bool bigEndian : {false, true}) {
    MemReader reader(bytes.data(), bytes.size());
    // One byte reads the same in both orders; it also moves the wider reads to odd offsets, 1 and
    // 3.
    EXPECT_EQ(reader.readUnsigned<uint8_t>(bigEndian), 0x01U);
    EXPECT_EQ(reader.readUnsigned<uint16_t>(bigEndian), bigEndian ? 0x0203U : 0x0302U);
    EXPECT_EQ(reader.readUnsigned<uint32_t>(bigEndian), bigEndian ? 0x04050607U : 0x07060504U);
    // The reads took 1 + 2 + 4 of the eight bytes.
    EXPECT_EQ(reader.remaining, 1U);
  }
  MemReader whole(bytes.data(), bytes.size());
  EXPECT_EQ(whole.readUnsigned<uint64_t>(true), 0x0102030405060708U);
  EXPECT_EQ(whole.remaining, 0U);
}

TEST(MemReader, AShortIntegerReadLeavesItExhausted) {
  const Bytes bytes = {0x01, 0x02, 0x03};
  MemReader reader(bytes.data(), bytes.size());
  // Three bytes cannot fill a 32-bit integer. The read fails and still uses them up, which is why
  // the one-byte read further down fails too.
  EXPECT_FALSE(reader.readUnsigned<uint32_t>(false).has_value());
  EXPECT_EQ(reader.remaining, 0U);
  EXPECT_EQ(reader.cursor, bytes.data() + bytes.size());
  EXPECT_FALSE(reader.readUnsigned<uint8_t>(false).has_value());

  MemReader nothing(nullptr, 0);
  EXPECT_FALSE(nothing.readUnsigned<uint8_t>(true).has_value());
}

TEST(MemReader, StringReadsSeeTheBytesInPlace) {
  const Bytes bytes = concat({lengthPrefixed("ab"), bytesOf("cd"), {0}, bytesOf("ef")});
  MemReader reader(bytes.data(), bytes.size());
  const auto prefixed = reader.readPrefixedString();
  ASSERT_TRUE(prefixed.has_value());
  EXPECT_EQ(*prefixed, "ab");
  // The text begins right after the eight-byte length. Comparing addresses proves that the result
  // is a view into the input and not a copy, so it is usable only while the bytes live.
  EXPECT_EQ(static_cast<const void*>(prefixed->data()), bytes.data() + 8);
  EXPECT_EQ(reader.readZeroTerminated(), "cd");
  // Getting "e" here shows that the zero byte after "cd" was consumed, though it is not part of
  // the string returned.
  EXPECT_EQ(reader.readBytes(1), "e");
  EXPECT_EQ(reader.remaining, 1U);
}

// A string read that falls short, like any other, leaves the reader
// exhausted: in its length, in the bytes the length asks for, or for want of
// a zero byte.
TEST(MemReader, AShortStringReadLeavesItExhausted) {
  // In turn: seven bytes where the length needs eight, a length of 5 with four bytes behind it,
  // and the largest length with one byte behind it. The last would wrap around in a bounds check
  // that added the length to a position.
  const Bytes cases[] = {Bytes(7, 0), concat({littleEndian(5, 8), bytesOf("abcd")}),
                         concat({littleEndian(std::numeric_limits<uint64_t>::max(), 8), {1}})};
  for (const Bytes& bytes : cases) {
    MemReader reader(bytes.data(), bytes.size());
    EXPECT_FALSE(reader.readPrefixedString().has_value());
    EXPECT_EQ(reader.remaining, 0U);
    EXPECT_EQ(reader.cursor, bytes.data() + bytes.size());
  }
  const Bytes unterminated = bytesOf("abc");
  MemReader reader(unterminated.data(), unterminated.size());
  EXPECT_FALSE(reader.readZeroTerminated().has_value());
  EXPECT_EQ(reader.remaining, 0U);
  EXPECT_FALSE(MemReader(nullptr, 0).readZeroTerminated().has_value());
  EXPECT_FALSE(MemReader(unterminated.data(), 3).readBytes(4).has_value());
}

// ULEB128 as the attribute section is read: the value and the bytes taken,
// with a ten-byte limit whose tenth byte may carry bit 63 alone.
TEST(MemReader, ReadsULEB128WithATenByteLimit) {
  // Each byte gives seven bits, lowest first, and a set top bit means another byte follows. So
  // 0x80 0x01 is 0 + (1 << 7) = 128, and 0x10 as a fourth byte is 16 << 21 = 0x2000000. Nine bytes
  // fill 63 bits, which leaves room for one more.
  const struct {
    const char* what;
    Bytes bytes;
    // Empty when the bytes end before the number does. A number that breaks the ten-byte limit
    // gives a present 0 instead, so the two outcomes must be kept apart.
    std::optional<uint64_t> value;
    // Tells the two limit cases apart: a tenth byte with wider bits is left unread (9 taken),
    // while one whose top bit says to go on is consumed (10 taken).
    uint64_t taken;
  } cases[] = {
      {"one byte", {0x74, 0x01}, 116, 1},
      {"two bytes", {0x80, 0x01}, 128, 2},
      {"four bytes", {0x80, 0x80, 0x80, 0x10}, 0x2000000, 4},
      {"bit 63 in the tenth byte", concat({Bytes(9, 0x80), {0x01}}), uint64_t{1} << 63, 10},
      {"a zero tenth byte", concat({Bytes(9, 0xFF), {0x00}}), 0x7FFFFFFFFFFFFFFF, 10},
      {"wider bits in the tenth byte", concat({Bytes(9, 0xFF), {0x02, 0x05}}), 0, 9},
      {"a tenth byte that goes on", concat({Bytes(9, 0xFF), {0x81, 0x05}}), 0, 10},
      {"cut by the end", {0x80, 0x80}, std::nullopt, 2},
      {"no bytes", {}, std::nullopt, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemReader reader(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(reader.readULEB128(), c.value);
    EXPECT_EQ(c.bytes.size() - reader.remaining, c.taken);
  }
}

TEST(Decoder, EveryReadFailsOnEmptyInput) {
  Input in{Bytes()};
  auto readStr = [](Decoder& d) { return d.readStr(); };
  EXPECT_FALSE(in.decoder.readU8().isOk());
  EXPECT_FALSE(in.decoder.readU16().isOk());
  EXPECT_FALSE(in.decoder.readU32().isOk());
  EXPECT_FALSE(in.decoder.readU64().isOk());
  EXPECT_FALSE(in.decoder.readStr().isOk());
  EXPECT_FALSE(in.decoder.readCStr().isOk());
  // Sequences and maps fail here for want of their eight-byte count; no element is there to be
  // read.
  EXPECT_FALSE(in.decoder.readVec(readStr).isOk());
  EXPECT_FALSE(in.decoder.readMap(readStr, readStr).isOk());
}

struct IntegerCase {
  Bytes bytes;
  // In bytes; the test picks the decoder's read by it, and any width other than 1, 2 or 4 is read
  // as 64 bits.
  unsigned width;
  bool ok;
  // Compared only when ok is true; the failing cases put 0 here as a filler.
  uint64_t value;
  // Checked for failures as well: a read that is cut short leaves 0, even though some bytes were
  // there.
  uint64_t remainingAfter;
};

// Test names show the case, not the bytes of the parameter.
void PrintTo(const IntegerCase& value, std::ostream* out) {
  *out << value.bytes.size() << " bytes as a " << 8 * value.width << "-bit integer";
}

class Integers : public testing::TestWithParam<IntegerCase> {};

TEST_P(Integers, AreLittleEndianAndFailWhenCutShort) {
  const IntegerCase& c = GetParam();
  Input in{c.bytes};
  bool ok = false;
  uint64_t value = 0;
  // Each read returns a result of its own type, so every branch reduces it to ok and a 64-bit
  // value that can be compared in one place. The value is taken only after isOk.
  switch (c.width) {
    case 1: {
      auto r = in.decoder.readU8();
      ok = r.isOk();
      if (ok) value = r.getOk();
      break;
    }
    case 2: {
      auto r = in.decoder.readU16();
      ok = r.isOk();
      if (ok) value = r.getOk();
      break;
    }
    case 4: {
      auto r = in.decoder.readU32();
      ok = r.isOk();
      if (ok) value = r.getOk();
      break;
    }
    default: {
      auto r = in.decoder.readU64();
      ok = r.isOk();
      if (ok) value = r.getOk();
      break;
    }
  }
  EXPECT_EQ(ok, c.ok);
  if (c.ok) {
    EXPECT_EQ(value, c.value);
  }
  EXPECT_EQ(in.reader.remaining, c.remainingAfter);
}

// Byte patterns are lopsided so that a wrong byte order shows: 00 00 00 01 must give 1 << 24,
// where big-endian would give 1. Inputs with a byte to spare check that a read takes its own width
// and no more.
INSTANTIATE_TEST_SUITE_P(
    Widths, Integers,
    testing::Values(IntegerCase{{0xAB, 0xCD}, 1, true, 0xAB, 1},
                    IntegerCase{{0x01, 0x00}, 2, true, 1, 0},
                    IntegerCase{{0x00, 0x01}, 2, true, 256, 0},
                    IntegerCase{{0x00, 0x00, 0x00, 0x01}, 4, true, 1u << 24, 0},
                    IntegerCase{{0x00, 0x00, 0x01}, 4, false, 0, 0},
                    IntegerCase{{1, 2, 3, 4, 5, 6, 7, 8, 9}, 8, true, 0x0807060504030201, 1},
                    IntegerCase{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                                8,
                                true,
                                std::numeric_limits<uint64_t>::max(),
                                0},
                    IntegerCase{{1, 2, 3, 4, 5, 6, 7}, 8, false, 0, 0}));

TEST(Decoder, LengthPrefixedStrings) {
  // Eight zero bytes are a length of 0: a valid empty string, not a failure.
  Input empty{Bytes(8, 0)};
  ASSERT_TRUE(empty.decoder.readStr().isOk());
  EXPECT_EQ(empty.reader.remaining, 0U);

  // The size is passed to std::string because the plain literal would end at its zero byte. A
  // length-prefixed string may hold zeros, and the 0x7F behind it must stay unread.
  Input withZeros{concat({lengthPrefixed(std::string("a\0b", 3)), {0x7F}})};
  auto text = withZeros.decoder.readStr();
  ASSERT_TRUE(text.isOk());
  EXPECT_EQ(text.getOk(), std::string("a\0b", 3));
  EXPECT_EQ(withZeros.reader.remaining, 1U);

  Input cutShort{concat({littleEndian(5, 8), bytesOf("abcd")})};
  EXPECT_FALSE(cutShort.decoder.readStr().isOk());

  // A huge length fails on its own: nothing is reserved for it, and the
  // cursor keeps the read that the length asked for.
  CountingInput huge{
      concat({littleEndian(std::numeric_limits<uint64_t>::max(), 8), bytesOf("abcd")})};
  EXPECT_FALSE(huge.decoder.readStr().isOk());
  // The length itself was read whole, so the shortfall is placed at offset 8, where the text would
  // begin.
  EXPECT_EQ(huge.reader.shortAt(), 8U);
  EXPECT_EQ(huge.reader.shortWanted(), std::numeric_limits<uint64_t>::max());

  Input shortLength{Bytes(7, 0)};
  EXPECT_FALSE(shortLength.decoder.readStr().isOk());
}

TEST(Decoder, AStringWithoutItsZeroByteConsumesTheRest) {
  CountingInput unterminated{bytesOf("abc")};
  EXPECT_FALSE(unterminated.decoder.readCStr().isOk());
  EXPECT_EQ(unterminated.reader.remaining, 0U);
  // The shortfall is placed where the string starts, not at the end of the input where the search
  // gave up.
  EXPECT_EQ(unterminated.reader.shortAt(), 0U);
}

TEST(Decoder, ZeroTerminatedStrings) {
  // The explicit size of 4 keeps the zero byte in the input; without it the string would be
  // unterminated.
  Input abc{bytesOf(std::string("abc\0", 4))};
  auto text = abc.decoder.readCStr();
  ASSERT_TRUE(text.isOk());
  EXPECT_EQ(text.getOk(), "abc");
  EXPECT_EQ(abc.reader.remaining, 0U);

  Input unterminated{bytesOf("abc")};
  EXPECT_FALSE(unterminated.decoder.readCStr().isOk());

  // Each zero byte ends a string of its own, so two of them are two empty strings, read one at a
  // time.
  Input twoEmpty{Bytes{0, 0}};
  auto first = twoEmpty.decoder.readCStr();
  ASSERT_TRUE(first.isOk());
  EXPECT_EQ(first.getOk(), "");
  EXPECT_EQ(twoEmpty.reader.remaining, 1U);
  auto second = twoEmpty.decoder.readCStr();
  ASSERT_TRUE(second.isOk());
  EXPECT_EQ(second.getOk(), "");
}

TEST(Decoder, SequencesReadTheirCountOfElementsAndLeaveTheRest) {
  auto readU16 = [](Decoder& d) { return d.readU16(); };
  // The count is in elements, not bytes: 3 stands before six bytes of 16-bit values, and 0xEE is
  // left over.
  Input in{concat(
      {littleEndian(3, 8), littleEndian(7, 2), littleEndian(8, 2), littleEndian(9, 2), {0xEE}})};
  auto values = in.decoder.readVec(readU16);
  ASSERT_TRUE(values.isOk());
  EXPECT_EQ(values.getOk(), (std::vector<uint16_t>{7, 8, 9}));
  EXPECT_EQ(in.reader.remaining, 1U);

  // The third element has one of its two bytes. The whole read fails; the two good elements are
  // not handed back as a shorter sequence.
  Input cut{concat({littleEndian(3, 8), littleEndian(7, 2), littleEndian(8, 2), {9}})};
  EXPECT_FALSE(cut.decoder.readVec(readU16).isOk());

  // Six bytes hold three elements, so the read has to end by running out of input. Allocating for
  // the announced count up front could not succeed.
  Input hugeCount{concat({littleEndian(std::numeric_limits<uint64_t>::max(), 8), Bytes(6, 0)})};
  EXPECT_FALSE(hugeCount.decoder.readVec(readU16).isOk());

  Input none{littleEndian(0, 8)};
  auto empty = none.decoder.readVec(readU16);
  ASSERT_TRUE(empty.isOk());
  EXPECT_TRUE(empty.getOk().empty());
}

TEST(Decoder, MapsKeepTheFirstOfEqualKeysAndConsumeEveryPair) {
  auto readU8 = [](Decoder& d) { return d.readU8(); };
  auto readStr = [](Decoder& d) { return d.readStr(); };
  // Key 5 comes twice. The value "second" is dropped but must still be read, or the decoder would
  // not stand at key 2 for the last pair.
  Input in{concat({littleEndian(3, 8),
                   {5},
                   lengthPrefixed("first"),
                   {5},
                   lengthPrefixed("second"),
                   {2},
                   lengthPrefixed("two"),
                   {0xEE, 0xEE}})};
  auto pairs = in.decoder.readMap(readU8, readStr);
  ASSERT_TRUE(pairs.isOk());
  EXPECT_EQ(pairs.getOk(), (std::map<uint8_t, std::string>{{2, "two"}, {5, "first"}}));
  EXPECT_EQ(in.reader.remaining, 2U);

  Input missingValue{concat({littleEndian(1, 8), {5}})};
  EXPECT_FALSE(missingValue.decoder.readMap(readU8, readStr).isOk());
  // Two pairs are announced and one is there, so the read fails at the second key.
  Input missingKey{concat({littleEndian(2, 8), {5}, lengthPrefixed("x")})};
  EXPECT_FALSE(missingKey.decoder.readMap(readU8, readStr).isOk());
}

// The decoder that checks reads as the one that builds: each read over the
// same bytes succeeds or fails alike and leaves the same bytes unread, and
// what it gives is empty.
TEST(Decoder, OneThatChecksReadsAsTheOneThatBuildsAndMakesNothing) {
  using Checking = yarro_lib::serialize::binary::Decoder<MemReader, false>;
  // Every input goes through all four reads below, including those it was not written for, so the
  // two decoders are also compared on bytes that do not fit the type.
  const struct {
    const char* name;
    Bytes bytes;
  } inputs[] = {
      {"empty", {}},
      {"a string", lengthPrefixed("text")},
      {"a string cut short", concat({littleEndian(9, 8), bytesOf("text")})},
      {"a length past every string", concat({littleEndian(~uint64_t{0}, 8), bytesOf("t")})},
      {"two zero-terminated strings", concat({bytesOf("ab"), {0}, bytesOf("c"), {0}})},
      {"a sequence of strings",
       concat({littleEndian(2, 8), lengthPrefixed("a"), lengthPrefixed("bc"), {7}})},
      {"a count past its elements", concat({littleEndian(3, 8), lengthPrefixed("a")})},
      {"a count past every sequence", concat({littleEndian(~uint64_t{0}, 8), lengthPrefixed("a")})},
  };
  for (const auto& input : inputs) {
    SCOPED_TRACE(input.name);
    // Runs one read on both decoders, each over a fresh reader at the first byte, so no read
    // depends on where an earlier one stopped. The parameters are auto because the two decoders
    // are different types.
    const auto both = [&input](auto readBuilt, auto readChecked) {
      Input built{input.bytes};
      MemReader checkedReader(input.bytes.data(), input.bytes.size());
      Checking checked(checkedReader);
      const bool builtOk = readBuilt(built.decoder);
      // The checking side reports success only if its result is also empty. A checker that
      // succeeded but built something would give false against true and fail here.
      EXPECT_EQ(readChecked(checked), builtOk);
      // Compared after failures too, since both must stop at the same byte.
      EXPECT_EQ(checkedReader.remaining, built.reader.remaining);
    };
    both([](Decoder& d) { return d.readStr().isOk(); },
         [](Checking& d) {
           auto text = d.readStr();
           return text.isOk() && text.getOk().empty();
         });
    both([](Decoder& d) { return d.readCStr().isOk(); },
         [](Checking& d) {
           auto text = d.readCStr();
           return text.isOk() && text.getOk().empty();
         });
    both([](Decoder& d) { return d.readVec([](Decoder& e) { return e.readStr(); }, 8).isOk(); },
         [](Checking& d) {
           auto items = d.readVec([](Checking& e) { return e.readStr(); }, 8);
           return items.isOk() && items.getOk().empty();
         });
    // On the sequence of strings, the first key is "a" and its value is 2, the low byte of the
    // next length. The second key's length is then made of seven zeros and 'b', far past the end,
    // so both decoders must fail there.
    both(
        [](Decoder& d) {
          return d
              .readMap([](Decoder& e) { return e.readStr(); },
                       [](Decoder& e) { return e.readU8(); })
              .isOk();
        },
        [](Checking& d) {
          auto pairs = d.readMap([](Checking& e) { return e.readStr(); },
                                 [](Checking& e) { return e.readU8(); });
          return pairs.isOk() && pairs.getOk().empty();
        });
  }
}

}  // namespace
