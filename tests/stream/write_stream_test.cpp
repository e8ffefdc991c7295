/*
 * Checks WriteStream on its own: the bytes of each kind of item, what a flush hands out, growth
 * over many writes and the refusal of items that are too long. Contents are compared through
 * written(), which looks at the stream's own buffer without flushing it. A flush gives a separate
 * copy, which the tests release with std::free.
 */
#include "stream/write_stream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "list_fixture.h"

namespace {

using ci_compiler::WriteStream;
using stream_test::Bytes;

// An unwritten stream has a null getPtr, so that case becomes an empty vector before any range is
// built from it.
Bytes written(const WriteStream& stream) {
  const auto* bytes = static_cast<const uint8_t*>(stream.getPtr());
  return bytes == nullptr ? Bytes{} : Bytes(bytes, bytes + stream.getSize());
}

TEST(WriteStream, WritesItemsByteForByte) {
  WriteStream stream;
  uint32_t seven = 7;
  const char abc[] = "abc";
  const char* pointer = abc;
  const char* null = nullptr;
  EXPECT_EQ(stream.serialize(&seven, 4, false), 9U);
  // A pointer item takes the address of the pointer and writes what it points to: 1 tag byte + 4
  // length bytes + 3 characters = 8, the terminator left out.
  EXPECT_EQ(stream.serialize(&pointer, 3, true), 8U);
  EXPECT_EQ(stream.serialize(&pointer, 0, true), 1U);
  EXPECT_EQ(stream.serialize(&null, 0, true), 1U);
  EXPECT_EQ(stream.serialize(&seven, 0, false), 1U);
  EXPECT_EQ(stream.padding(&seven, 2), 2U);
  const Bytes expected = {0x00, 0x04, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00,  // value 7
                          0x01, 0x03, 0x00, 0x00, 0x00, 0x61, 0x62, 0x63,        // "abc"
                          0x03, 0x03,                                            // empty pointers
                          0x02,                                                  // empty value
                          0x07, 0x00};                                           // raw bytes
  EXPECT_EQ(written(stream), expected);
  EXPECT_FALSE(stream.isReadStream());
  EXPECT_FALSE(stream.isMapping());
}

TEST(WriteStream, FreshStreamHasNothingToFlush) {
  WriteStream stream;
  EXPECT_EQ(stream.getPtr(), nullptr);
  EXPECT_EQ(stream.getSize(), 0U);
  // A value no flush would give, to show that size is left alone when there is nothing to copy.
  unsigned size = 1234;
  EXPECT_EQ(stream.flush(&size), nullptr);
  EXPECT_EQ(size, 1234U);
}

TEST(WriteStream, OneByteIsThereToSee) {
  WriteStream stream;
  uint8_t byte = 0x5A;
  ASSERT_EQ(stream.write(1, &byte), 1U);
  ASSERT_NE(stream.getPtr(), nullptr);
  EXPECT_EQ(stream.getSize(), 1U);
  EXPECT_EQ(*static_cast<const uint8_t*>(stream.getPtr()), 0x5A);
}

TEST(WriteStream, FlushCopiesEverythingFromTheFirstByte) {
  WriteStream stream;
  uint8_t a = 0xAA;
  uint8_t b = 0xBB;
  stream.write(1, &a);
  unsigned size = 0;
  auto* first = static_cast<uint8_t*>(stream.flush(&size));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(size, 1U);
  // Flushing does not empty the stream, so the next copy holds both bytes, while the first block
  // stays as it was.
  stream.write(1, &b);
  auto* second = static_cast<uint8_t*>(stream.flush(&size));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(size, 2U);
  EXPECT_EQ(second[0], 0xAA);
  EXPECT_EQ(second[1], 0xBB);
  EXPECT_EQ(first[0], 0xAA);
  std::free(first);
  std::free(second);
}

int mallocCalls = 0;
void* countingMalloc(size_t size) {
  ++mallocCalls;
  return std::malloc(size);
}
void* failingMalloc(size_t) { return nullptr; }

TEST(WriteStream, FlushAllocatesWithTheStreamsFunction) {
  WriteStream stream(countingMalloc);
  uint8_t byte = 1;
  stream.write(1, &byte);
  // Set to zero after the write, so that only what the flush allocates is counted.
  mallocCalls = 0;
  unsigned size = 0;
  void* copy = stream.flush(&size);
  EXPECT_EQ(mallocCalls, 1);
  std::free(copy);

  WriteStream failing(failingMalloc);
  // This write must succeed although the stream's function gives null, and the failed flush below
  // must keep both the caller's size and the byte written here.
  failing.write(1, &byte);
  size = 77;
  EXPECT_EQ(failing.flush(&size), nullptr);
  EXPECT_EQ(size, 77U);
  EXPECT_EQ(failing.getSize(), 1U);
}

TEST(WriteStream, KeepsEveryByteAsItGrows) {
  WriteStream stream;
  Bytes expected;
  for (uint32_t i = 0; i < 100000; ++i) {
    // The low byte of i * 7 takes all 256 values before it repeats, so a byte dropped or doubled
    // while the stream grows shows up.
    auto byte = static_cast<uint8_t>(i * 7);
    ASSERT_EQ(stream.write(1, &byte), 1U);
    expected.push_back(byte);
  }
  EXPECT_EQ(written(stream), expected);
}

// A stream of 4294967295 bytes is the largest there is; nothing is read from
// the source of a refused item, so the tiny sources below are safe.
TEST(WriteStream, RefusesToGrowPastTheLargestLength) {
  WriteStream stream;
  uint8_t byte = 0x5A;
  ASSERT_EQ(stream.write(1, &byte), 1U);
  const Bytes before = written(stream);
  uint8_t* pointer = &byte;
  EXPECT_EQ(stream.write(0xFFFFFFFF, &byte), 0U);
  EXPECT_EQ(stream.padding(&byte, 0xFFFFFFFF), 0U);
  // With its 5 header bytes this item would come to exactly 0xFFFFFFFF; the one byte already in
  // the stream takes it past the limit.
  EXPECT_EQ(stream.serialize(&byte, 0xFFFFFFFF - 5, false), 0U);
  EXPECT_EQ(stream.serialize(&pointer, 0xFFFFFFFF, true), 0U);
  EXPECT_EQ(written(stream), before);
}

}  // namespace
