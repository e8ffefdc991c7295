// The reader a stopped decode runs again with: its typed reads never pass
// the end, and the first read that fell short is what it remembers.
#include "yarro_lib/io/counting_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "support/image_writer.h"

namespace {

using tovu_test::Bytes;
using tovu_test::bytesOf;
using tovu_test::concat;
using tovu_test::littleEndian;
using yarro_lib::io::CountingReader;

TEST(CountingReader, KeepsTheFirstShortfallOnly) {
  const Bytes bytes = {1, 2, 3, 4, 5};
  CountingReader cursor(bytes.data(), bytes.size());
  EXPECT_EQ(cursor.readUnsigned<uint16_t>(false), 0x0201U);
  EXPECT_EQ(cursor.shortAt(), CountingReader::kNever);

  // A short read leaves the reader exhausted, and is the shortfall kept.
  EXPECT_FALSE(cursor.readUnsigned<uint32_t>(false).has_value());
  EXPECT_EQ(cursor.remaining, 0U);
  EXPECT_EQ(cursor.shortAt(), 2U);
  EXPECT_EQ(cursor.shortWanted(), 4U);

  // A later short read changes nothing kept.
  EXPECT_FALSE(cursor.readBytes(1).has_value());
  EXPECT_EQ(cursor.shortAt(), 2U);
  EXPECT_EQ(cursor.shortWanted(), 4U);

  CountingReader nothing(nullptr, 0);
  EXPECT_FALSE(nothing.readUnsigned<uint8_t>(false).has_value());
  EXPECT_EQ(nothing.shortAt(), 0U);
  EXPECT_EQ(nothing.shortWanted(), 1U);
}

// Each string read says which of its parts fell short and what it wanted.
TEST(CountingReader, PlacesTheShortfallOfAStringRead) {
  const uint64_t huge = std::numeric_limits<uint64_t>::max();
  const struct {
    const char* what;
    Bytes bytes;
    bool prefixed;
    uint64_t shortAt;
    uint64_t shortWanted;
  } cases[] = {
      {"a cut length", concat({{9}, Bytes(6, 0)}), true, 1, 8},
      {"a length past the end", concat({{9}, littleEndian(5, 8), bytesOf("abcd")}), true, 9, 5},
      {"the largest length", concat({{9}, littleEndian(huge, 8), {1}}), true, 9, huge},
      {"no zero byte", concat({{9}, bytesOf("abc")}), false, 1, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CountingReader cursor(c.bytes.data(), c.bytes.size());
    cursor.readBytes(1);
    EXPECT_FALSE(
        (c.prefixed ? cursor.readPrefixedString() : cursor.readZeroTerminated()).has_value());
    EXPECT_EQ(cursor.remaining, 0U);
    EXPECT_EQ(cursor.shortAt(), c.shortAt);
    EXPECT_EQ(cursor.shortWanted(), c.shortWanted);
  }
}

TEST(CountingReader, FindsAndCountsAByteFromWhereItStands) {
  const Bytes bytes = {'a', 0, 'b', 0, 0, 'c'};
  CountingReader cursor(bytes.data(), bytes.size());
  EXPECT_EQ(cursor.find(0), 1U);
  EXPECT_EQ(cursor.count(0), 3U);
  cursor.readBytes(5);
  EXPECT_EQ(cursor.find(0), cursor.remaining);  // none: the distance to the end
  EXPECT_EQ(cursor.count(0), 0U);
  EXPECT_EQ(cursor.shortAt(), CountingReader::kNever);
  EXPECT_EQ(CountingReader(nullptr, 0).count(0), 0U);
}

TEST(CountingReader, RemembersWhereTheLastRecordBegan) {
  const Bytes bytes(10, 0);
  CountingReader cursor(bytes.data(), bytes.size());
  EXPECT_EQ(cursor.records(), 0U);
  cursor.beginRecord();
  cursor.readBytes(6);
  cursor.beginRecord();
  EXPECT_EQ(cursor.records(), 2U);
  EXPECT_EQ(cursor.recordStart(), 6U);
}

}  // namespace
