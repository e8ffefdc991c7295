/*
 * Feeds hand-written item bytes to a ReadStream and checks what each call returns, what lands in
 * the caller's field and where the position ends up. An item is a header byte (0x00 value, 0x01
 * pointer, 0x02 and 0x03 their empty forms); the first two are followed by a four-byte length, low
 * byte first, and the payload. Allocation is watched through two calloc replacements that share
 * one counter, so a test that checks the counter sets it to zero first. Well-formed items are read
 * first, then a table of malformed ones, then come the state after a failure and the bounds of raw
 * reads.
 */
#include "stream/read_stream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <variant>

#include "list_fixture.h"

namespace {

using ci_compiler::ReadStream;
using stream_test::Bytes;
using tovu_reason::Code;

// Header, length 3 and "abc": 1 + 4 + 3 = 8 bytes, the size the tests below pass.
const Bytes kAbcPointer = {0x01, 0x03, 0x00, 0x00, 0x00, 0x61, 0x62, 0x63};
// Header, length 4 and the number 7, low byte first: 1 + 4 + 4 = 9 bytes.
const Bytes kSeven = {0x00, 0x04, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00};

int allocCalls = 0;
void* countingCalloc(size_t count, size_t size) {
  ++allocCalls;
  return std::calloc(count, size);
}
// Counts the attempt as well, then reports that memory has run out.
void* failingCalloc(size_t, size_t) {
  ++allocCalls;
  return nullptr;
}

TEST(ReadStream, ReportsItsBuffer) {
  ReadStream stream(kSeven.data(), static_cast<uint32_t>(kSeven.size()));
  EXPECT_TRUE(stream.isReadStream());
  EXPECT_FALSE(stream.isMapping());
  EXPECT_EQ(stream.getPtr(), kSeven.data());
  EXPECT_EQ(stream.getSize(), kSeven.size());
  uint32_t value = 0;
  stream.serialize(&value, 4, false);
  // Still the whole buffer, not what remains.
  EXPECT_EQ(stream.getPtr(), kSeven.data());
  EXPECT_EQ(stream.getSize(), kSeven.size());
  EXPECT_TRUE(ReadStream(nullptr, 0, nullptr, true).isMapping());
}

TEST(ReadStream, ReadsAValueItem) {
  ReadStream stream(kSeven.data(), static_cast<uint32_t>(kSeven.size()));
  uint32_t value = 0;
  EXPECT_EQ(stream.serialize(&value, 4, false), 9U);
  EXPECT_EQ(value, 7U);
  EXPECT_EQ(stream.position(), 9U);
}

TEST(ReadStream, EmptyItemsTransferOneByte) {
  const Bytes bytes = {0x03, 0x02};
  ReadStream stream(bytes.data(), 2);
  // Starts as its own address, so a null afterwards can only have been written by the stream.
  void* pointer = &pointer;
  // An empty pointer item carries no length, so the 16 asked for is not compared with anything.
  EXPECT_EQ(stream.serialize(&pointer, 16, true), 1U);
  EXPECT_EQ(pointer, nullptr);
  uint32_t untouched = 5;
  // An empty value item fits only a field of size 0; with size 4 it is refused, as the table of
  // malformed items shows.
  EXPECT_EQ(stream.serialize(&untouched, 0, false), 1U);
  EXPECT_EQ(untouched, 5U);
  EXPECT_EQ(stream.position(), 2U);
}

TEST(ReadStream, CopiesAPointerItemIntoANewZeroedBlock) {
  allocCalls = 0;
  ReadStream stream(kAbcPointer.data(), 8, countingCalloc);
  char* block = nullptr;
  EXPECT_EQ(stream.serialize(&block, 3, true), 8U);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(allocCalls, 1);
  EXPECT_EQ(std::memcmp(block, "abc", 3), 0);
  EXPECT_EQ(stream.position(), 8U);
  // The block came from std::calloc and belongs to the caller, not to the stream.
  std::free(block);
}

TEST(ReadStream, MappingPointsIntoTheBufferAndCountsNoPayload) {
  ReadStream stream(kAbcPointer.data(), 8, nullptr, true);
  const uint8_t* block = nullptr;
  // Only the header and length count as transferred, 1 + 4 = 5, yet the position moves past the
  // payload to 8. The block lies inside the buffer, so it must not be freed and is valid only as
  // long as the buffer.
  EXPECT_EQ(stream.serialize(&block, 3, true), 5U);
  EXPECT_EQ(block, kAbcPointer.data() + 5);
  EXPECT_EQ(stream.position(), 8U);
}

TEST(ReadStream, PointerItemOfLengthZeroGivesNull) {
  const Bytes bytes = {0x01, 0x00, 0x00, 0x00, 0x00};
  allocCalls = 0;
  ReadStream stream(bytes.data(), 5, countingCalloc);
  void* pointer = &pointer;
  EXPECT_EQ(stream.serialize(&pointer, 0, true), 5U);
  EXPECT_EQ(pointer, nullptr);
  EXPECT_EQ(allocCalls, 0);
}

TEST(ReadStream, FailedAllocationGivesNullAndSkipsThePayload) {
  const Bytes bytes = stream_test::concat({kAbcPointer, kSeven});
  ReadStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), failingCalloc);
  void* pointer = &pointer;
  // The result is 5 because no payload was copied, but the position still reaches 8, where the
  // next item starts. Unlike a malformed item, a failed allocation leaves the stream usable, so
  // the value after it reads normally.
  EXPECT_EQ(stream.serialize(&pointer, 3, true), 5U);
  EXPECT_EQ(pointer, nullptr);
  EXPECT_EQ(stream.position(), 8U);
  uint32_t value = 0;
  EXPECT_EQ(stream.serialize(&value, 4, false), 9U);
  EXPECT_EQ(value, 7U);
}

struct MalformedCase {
  const char* what;
  Bytes bytes;
  // The length the caller asks for, which may differ from the length written in the item.
  unsigned size;
  bool isPointer;
  Code code;  // the rule that refuses it
};

// Test names show the case, not the bytes of the parameter (which hold addresses).
void PrintTo(const MalformedCase& value, std::ostream* out) { *out << value.what; }

class ReadStreamMalformed : public testing::TestWithParam<MalformedCase> {};

// Nothing is written into the field, nothing is allocated, and the stream
// counts as failed.
TEST_P(ReadStreamMalformed, TransfersNothing) {
  const MalformedCase& c = GetParam();
  allocCalls = 0;
  ReadStream stream(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), countingCalloc);
  // Both words hold a pattern, so a partial write or one that runs past a short field would show.
  uint64_t field[2] = {0x1111111111111111, 0x2222222222222222};
  EXPECT_EQ(stream.serialize(field, c.size, c.isPointer), 0U) << c.what;
  EXPECT_EQ(field[0], 0x1111111111111111U) << c.what;
  EXPECT_EQ(field[1], 0x2222222222222222U) << c.what;
  EXPECT_EQ(allocCalls, 0) << c.what;
  EXPECT_TRUE(stream.hasFailed()) << c.what;
  ASSERT_TRUE(stream.fault().has_value()) << c.what;
  EXPECT_EQ(stream.fault()->code(), c.code) << c.what;
  // Only facts derived from ItemRefusal have an item offset, and the compile-time branch keeps the
  // others from having to compile that access. They give the largest 64-bit number instead, which
  // fails the check below. The expected offset is 0 because the bad item is the first in its
  // stream.
  const auto offset = std::visit(
      [](const auto& facts) -> uint64_t {
        if constexpr (std::is_base_of_v<tovu_reason::ItemRefusal, std::decay_t<decltype(facts)>>) {
          return facts.item.offset;
        } else {
          return ~uint64_t{0};
        }
      },
      stream.fault()->facts());
  EXPECT_EQ(offset, 0U) << c.what;
}

// Where possible a case breaks one rule only. The huge pointer payload is asked for with its own
// length, 0xFFFFFFFF, so just the missing bytes can refuse it; a 32-bit sum of 5 + 0xFFFFFFFF
// would wrap to 4 and seem to fit the five-byte buffer. Header 0x80 stands before the same length
// and payload as a good value of 7.
INSTANTIATE_TEST_SUITE_P(
    Items, ReadStreamMalformed,
    testing::Values(
        MalformedCase{"no header", {}, 4, false, Code::kStreamTruncated},
        MalformedCase{"length cut short", {0x00, 0x04, 0x00}, 4, false, Code::kStreamTruncated},
        MalformedCase{"payload cut short",
                      {0x00, 0x04, 0, 0, 0, 0x07, 0x00},
                      4,
                      false,
                      Code::kStreamTruncated},
        MalformedCase{"value longer than the field",
                      {0x00, 0x08, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8},
                      4,
                      false,
                      Code::kStreamWrongLength},
        MalformedCase{"value shorter than the field",
                      {0x00, 0x02, 0, 0, 0, 1, 2},
                      4,
                      false,
                      Code::kStreamWrongLength},
        MalformedCase{
            "empty value for a non-empty field", {0x02}, 4, false, Code::kStreamWrongLength},
        MalformedCase{"value item where a pointer is asked", kSeven, 4, true,
                      Code::kStreamWrongKind},
        MalformedCase{
            "empty value where a pointer is asked", {0x02}, 0, true, Code::kStreamWrongKind},
        MalformedCase{"pointer item where a value is asked", kAbcPointer, 3, false,
                      Code::kStreamWrongKind},
        MalformedCase{
            "empty pointer where a value is asked", {0x03}, 4, false, Code::kStreamWrongKind},
        MalformedCase{"pointer payload past the end",
                      {0x01, 0x10, 0, 0, 0, 0x61},
                      16,
                      true,
                      Code::kStreamTruncated},
        MalformedCase{"pointer payload of a huge length",
                      {0x01, 0xFF, 0xFF, 0xFF, 0xFF},
                      0xFFFFFFFF,
                      true,
                      Code::kStreamTruncated},
        MalformedCase{"pointer block of another length", kAbcPointer, 4, true,
                      Code::kStreamWrongLength},
        MalformedCase{"header with unknown bits", {0x04}, 0, false, Code::kStreamBadHeader},
        MalformedCase{
            "header 0x80", {0x80, 0x04, 0, 0, 0, 7, 0, 0, 0}, 4, false, Code::kStreamBadHeader},
        MalformedCase{"header 0xFF", {0xFF}, 0, true, Code::kStreamBadHeader}),
    stream_test::CaseName());

// Whatever follows a malformed item, the stream transfers no more of it.
TEST(ReadStream, StaysFailedAfterAMalformedItem) {
  // One fault is in the header, the other in the length. Intact items follow both, so the later
  // zeros come from the failed state and not from a lack of bytes.
  for (const Bytes& bad : {Bytes{0x04}, Bytes{0x00, 0x02, 0, 0, 0, 1, 2}}) {
    const Bytes bytes = stream_test::concat({bad, kSeven, kSeven});
    ReadStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    uint32_t value = 0;
    EXPECT_EQ(stream.serialize(&value, 4, false), 0U);
    EXPECT_EQ(stream.serialize(&value, 4, false), 0U);
    EXPECT_EQ(stream.padding(&value, 1), 0U);
    EXPECT_EQ(value, 0U);
  }
}

TEST(ReadStream, ReadAndPaddingAreBounded) {
  // Only the first 4 of the 9 bytes are offered. After 3 are taken, a read of 2 is refused whole
  // instead of being cut to the 1 byte left, and the position stays at 3.
  ReadStream stream(kSeven.data(), 4);
  uint8_t out[8] = {};
  EXPECT_EQ(stream.padding(out, 3), 3U);
  EXPECT_EQ(std::memcmp(out, kSeven.data(), 3), 0);
  uint8_t untouched[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  EXPECT_EQ(stream.read(2, untouched), 0U);
  EXPECT_EQ(untouched[0], 9);
  EXPECT_EQ(stream.position(), 3U);
}

TEST(ReadStream, NullDataHasNothingToRead) {
  // The stated size of 100 is dropped when the data is null, so the next call finds no bytes and
  // returns 0 without following the pointer.
  ReadStream stream(nullptr, 100);
  EXPECT_EQ(stream.getSize(), 0U);
  uint32_t value = 0;
  EXPECT_EQ(stream.serialize(&value, 4, false), 0U);
}

}  // namespace
