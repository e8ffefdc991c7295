// The reader a stopped decode runs again with: reads never pass the end,
// and the first read that fell short is what it remembers.
#include "yarro_lib/io/counting_reader.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "support/image_writer.h"

namespace {

using tovu_test::Bytes;
using yarro_lib::io::CountingReader;

TEST(CountingReader, KeepsTheFirstShortfallOnly) {
  const Bytes bytes = {1, 2, 3, 4, 5};
  CountingReader cursor(bytes.data(), bytes.size());
  uint8_t out[8] = {};
  EXPECT_EQ(cursor.read(out, 2), 2U);
  EXPECT_FALSE(cursor.fellShort());

  // has() tests without consuming; its failure is the shortfall kept.
  EXPECT_FALSE(cursor.has(4));
  EXPECT_EQ(cursor.offset(), 2U);
  EXPECT_TRUE(cursor.fellShort());
  EXPECT_EQ(cursor.shortAt(), 2U);
  EXPECT_EQ(cursor.shortWanted(), 4U);

  // A later short read copies what is left, and changes nothing kept.
  EXPECT_EQ(cursor.read(out, 8), 3U);
  EXPECT_EQ(out[2], 5);
  EXPECT_EQ(cursor.remaining, 0U);
  EXPECT_EQ(cursor.shortAt(), 2U);
  EXPECT_EQ(cursor.shortWanted(), 4U);
}

TEST(CountingReader, ShortReadsAndSkipsStopAtTheEnd) {
  const Bytes bytes = {1, 2, 3};
  CountingReader read(bytes.data(), bytes.size());
  uint8_t out[4] = {9, 9, 9, 9};
  EXPECT_EQ(read.read(out, 4), 3U);
  EXPECT_EQ(out[3], 9);  // nothing is written past what was there
  EXPECT_EQ(read.shortAt(), 0U);

  CountingReader skip(bytes.data(), bytes.size());
  skip.skip(1);
  EXPECT_EQ(skip.remaining, 2U);
  skip.skip(5);
  EXPECT_EQ(skip.remaining, 0U);
  EXPECT_EQ(skip.shortAt(), 1U);
  EXPECT_EQ(skip.shortWanted(), 5U);

  CountingReader nothing(nullptr, 0);
  EXPECT_EQ(nothing.read(out, 1), 0U);
  EXPECT_EQ(nothing.find(0), 0U);
  EXPECT_TRUE(nothing.fellShort());
}

TEST(CountingReader, FindsAndCountsAByteFromWhereItStands) {
  const Bytes bytes = {'a', 0, 'b', 0, 0, 'c'};
  CountingReader cursor(bytes.data(), bytes.size());
  EXPECT_EQ(cursor.find(0), 1U);
  EXPECT_EQ(cursor.count(0), 3U);
  cursor.skip(5);
  EXPECT_EQ(cursor.find(0), cursor.remaining);  // none: the distance to the end
  EXPECT_EQ(cursor.count(0), 0U);
  EXPECT_FALSE(cursor.fellShort());
  EXPECT_EQ(CountingReader(nullptr, 0).count(0), 0U);
}

TEST(CountingReader, RemembersWhereTheLastRecordBegan) {
  const Bytes bytes(10, 0);
  CountingReader cursor(bytes.data(), bytes.size());
  EXPECT_EQ(cursor.records(), 0U);
  cursor.beginRecord();
  cursor.skip(6);
  cursor.beginRecord();
  EXPECT_EQ(cursor.records(), 2U);
  EXPECT_EQ(cursor.recordStart(), 6U);
}

}  // namespace
