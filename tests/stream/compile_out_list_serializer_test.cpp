#include "stream/compile_out_list_serializer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "list_fixture.h"
#include "stream/read_stream.h"
#include "stream/write_stream.h"

namespace {

using ci_compiler::ReadStream;
using ci_compiler::restoreCompileOutList;
using ci_compiler::serializeCompileOutList;
using ci_compiler::WriteStream;
using tovu_reason::Code;
using namespace stream_test;

constexpr uint64_t kInt32 = CI_TYB_INT32 | CI_TYB_VALUE;
constexpr uint64_t kFloatPointer = CI_TYB_FLOAT32 | CI_TYB_POINTER;

Bytes written(const WriteStream& stream) {
  const auto* bytes = static_cast<const uint8_t*>(stream.getPtr());
  return bytes == nullptr ? Bytes{} : Bytes(bytes, bytes + stream.getSize());
}

Bytes save(ciCompileOutList& list, uint64_t newValue) {
  WriteStream stream;
  const uint32_t appended = serializeCompileOutList(stream, newValue, list);
  EXPECT_EQ(appended, stream.getSize());
  return written(stream);
}

struct LayoutCase {
  const char* what;
  ListShape shape;
  size_t length;
};

// Test names show the case, not the bytes of the parameter (which hold addresses).
void PrintTo(const LayoutCase& value, std::ostream* out) { *out << value.what; }

class ListLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(ListLayout, WritesTheItemsByteForByte) {
  const LayoutCase& c = GetParam();
  ListPtr list = buildList(c.shape, 0x0123456789ABCDEF);
  // The stream carries each record as it was before the call, its alignment
  // bytes as zero.
  const Bytes expected = savedItems(*list);
  const Bytes bytes = save(*list, 42);
  EXPECT_EQ(bytes.size(), c.length) << c.what;
  EXPECT_EQ(bytes, expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Examples, ListLayout,
    testing::Values(
        LayoutCase{"empty list", {}, 10},
        LayoutCase{"one compile-out without functions", {std::nullopt}, 44},
        LayoutCase{"a function list of zero functions", {Functions{}}, 74},
        LayoutCase{"one function of two arguments", {Functions{{kInt32, kFloatPointer}}}, 150}),
    CaseName());

TEST(ListLayout, EmptyListIsTenFixedBytes) {
  ListPtr list = buildList({}, 0);
  const Bytes expected = {0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03};
  EXPECT_EQ(save(*list, 1), expected);
}

TEST(ListLayout, NullFunctionListEndsInTheEmptyPointerByte) {
  ListPtr list = buildList({std::nullopt}, 0);
  const Bytes bytes = save(*list, 1);
  ASSERT_EQ(bytes.size(), 44U);
  EXPECT_EQ(bytes.back(), 0x03);
}

// The four bytes after the 32-bit count of a function list and of each
// function go out as zero, whatever the host's records hold there, and the
// host's records are not written to: they keep their own bytes.
TEST(ListSave, AlignmentBytesGoOutAsZeroAndStayAsTheyWereInTheRecords) {
  ListPtr list = buildList({Functions{{kInt32}, {}}}, 0);
  const ciFuncOutList& funcList = *list->compileOuts[0]->funcList;
  const Bytes bytes = save(*list, 1);
  // V(4) count, P(8) array, P(16) compile-out, then the function-list item:
  // its payload from 48, the functions' item (after V(4) count) from 78.
  constexpr size_t kFuncListRecord = 9 + 13 + 21 + 5;
  constexpr size_t kFuncsRecords = kFuncListRecord + 16 + 9 + 5;
  ASSERT_GE(bytes.size(), kFuncsRecords + 32);
  for (const size_t record : {kFuncListRecord, kFuncsRecords, kFuncsRecords + 16}) {
    SCOPED_TRACE(record);
    EXPECT_EQ(Bytes(&bytes[record + 4], &bytes[record + 8]), Bytes(4, 0));
  }
  // The raw addresses are carried as they are.
  const void* funcs = nullptr;
  std::memcpy(&funcs, &bytes[kFuncListRecord + 8], sizeof funcs);
  EXPECT_EQ(funcs, funcList.funcs);

  const auto alignmentBytes = [](const void* record) {
    const auto* at = static_cast<const uint8_t*>(record) + 4;
    return Bytes(at, at + 4);
  };
  EXPECT_EQ(alignmentBytes(&funcList), Bytes(4, 0xA5));
  EXPECT_EQ(alignmentBytes(&funcList.funcs[0]), Bytes(4, 0xA5));
  EXPECT_EQ(alignmentBytes(&funcList.funcs[1]), Bytes(4, 0xA5));
}

// Writing stores newValue into every compile-out; the stream holds the value
// each had before.
TEST(ListSave, StreamHoldsTheValueBeforeTheCall) {
  ListPtr list = buildList({std::nullopt, Functions{{kInt32}}}, 5);
  const Bytes first = save(*list, 6);
  EXPECT_EQ(valuesOf(*list), (std::vector<uint64_t>{6, 6}));
  const Bytes second = save(*list, 7);
  EXPECT_EQ(valuesOf(*list), (std::vector<uint64_t>{7, 7}));
  // The first compile-out record's payload starts after V(4) N, P(8 N) and
  // its own 5-byte prefix.
  const size_t valueAt = 9 + 5 + 16 + 5;
  uint64_t inFirst = 0;
  uint64_t inSecond = 0;
  std::memcpy(&inFirst, &first[valueAt], 8);
  std::memcpy(&inSecond, &second[valueAt], 8);
  EXPECT_EQ(inFirst, 5U);
  EXPECT_EQ(inSecond, 6U);
}

uint32_t restore(const Bytes& bytes, uint64_t newValue, ciCompileOutList& list,
                 ciCallocFn allocFn = nullptr) {
  ReadStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), allocFn);
  return serializeCompileOutList(stream, newValue, list);
}

class ListRoundTrip : public testing::TestWithParam<ListShape> {};

TEST_P(ListRoundTrip, RestoresTheSameListWithTheNewValue) {
  ListPtr original = buildList(GetParam(), 3);
  const Bytes bytes = save(*original, 4);
  ListPtr restored = emptyList();
  EXPECT_EQ(restore(bytes, 9, *restored), bytes.size());
  EXPECT_EQ(shapeOf(*restored), GetParam());
  EXPECT_EQ(valuesOf(*restored), std::vector<uint64_t>(GetParam().size(), 9));
  if (restored->count == 0) {
    EXPECT_EQ(restored->compileOuts, nullptr);
  }
  // A restored list saves to the same items as the original, addresses
  // aside: the lengths agree.
  EXPECT_EQ(save(*restored, 0).size(), bytes.size());
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ListRoundTrip,
    testing::Values(ListShape{}, ListShape{std::nullopt}, ListShape{Functions{}},
                    ListShape{Functions{{}}}, ListShape{Functions{{kInt32, kFloatPointer}}},
                    ListShape{Functions{{kInt32}, {}, {1, 2, 3, 4, 5}}, std::nullopt, Functions{},
                              Functions{{kFloatPointer, CI_TYB_INT64 | CI_TYB_UNSIGNED}}}));

// A host may keep several lists in one stream; each restore takes its own
// items, and after a damaged one the stream yields nothing more.
TEST(ListRestore, ListsFollowEachOtherInOneStream) {
  const ListShape firstShape = {Functions{{kInt32}}};
  const ListShape secondShape = {std::nullopt, Functions{}};
  ListPtr first = buildList(firstShape, 0);
  ListPtr second = buildList(secondShape, 0);
  WriteStream writer;
  const uint32_t firstLength = serializeCompileOutList(writer, 0, *first);
  const uint32_t secondLength = serializeCompileOutList(writer, 0, *second);
  const Bytes bytes = written(writer);

  ReadStream reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
  ListPtr restored = emptyList();
  EXPECT_EQ(serializeCompileOutList(reader, 1, *restored), firstLength);
  EXPECT_EQ(shapeOf(*restored), firstShape);
  ListPtr next = emptyList();
  EXPECT_EQ(serializeCompileOutList(reader, 2, *next), secondLength);
  EXPECT_EQ(shapeOf(*next), secondShape);

  Bytes damaged = bytes;
  damaged[0] = 0x07;
  ReadStream damagedReader(damaged.data(), static_cast<uint32_t>(damaged.size()));
  ListPtr none = emptyList();
  EXPECT_EQ(serializeCompileOutList(damagedReader, 1, *none), 0U);
  EXPECT_EQ(serializeCompileOutList(damagedReader, 1, *none), 0U);
  EXPECT_EQ(none->count, 0U);
}

// The record restored into is overwritten, not released: its old array
// belongs to whoever made it.
TEST(ListRestore, OverwritesTheRecordItIsGiven) {
  ListPtr original = buildList({Functions{{kInt32}}}, 0);
  const Bytes bytes = save(*original, 0);
  ListPtr other = buildList({std::nullopt, std::nullopt}, 0);
  ciCompileOutList kept = *other;
  EXPECT_EQ(restore(bytes, 1, *other), bytes.size());
  EXPECT_EQ(shapeOf(*other), shapeOf(*original));
  ListPtr keptOwner(static_cast<ciCompileOutList*>(std::malloc(sizeof kept)));
  *keptOwner = kept;
}

TEST(ListRestore, MappingStreamRestoresNothing) {
  ListPtr original = buildList({Functions{{kInt32}}}, 0);
  const Bytes bytes = save(*original, 0);
  ListPtr restored = emptyList();
  ReadStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr, true);
  EXPECT_EQ(serializeCompileOutList(stream, 1, *restored), 0U);
  EXPECT_EQ(restored->count, 0U);
  EXPECT_EQ(restored->compileOuts, nullptr);
  const tovu_reason::Outcome<uint32_t> restore = restoreCompileOutList(stream, 1, *restored);
  ASSERT_FALSE(restore.ok());
  EXPECT_EQ(restore.reason().code(), Code::kListMappingStream);
}

// Fails the allocation after a number of good ones, through the stream's own
// allocation function.
int allocationsLeft = 0;
int allocationsMade = 0;
void* callocThenFail(size_t count, size_t size) {
  if (allocationsLeft == 0) {
    return nullptr;
  }
  --allocationsLeft;
  ++allocationsMade;
  return std::calloc(count, size);
}

TEST(ListRestore, FailedAllocationRestoresNothing) {
  ListPtr original = buildList({Functions{{kInt32}, {}, {1, 2}}, std::nullopt, Functions{}}, 0);
  const Bytes bytes = save(*original, 0);
  allocationsLeft = -1;  // never runs out
  allocationsMade = 0;
  ListPtr counting = emptyList();
  ASSERT_EQ(restore(bytes, 1, *counting, callocThenFail), bytes.size());
  const int blocks = allocationsMade;
  // The array, 3 compile-outs, 2 function lists, 1 function array, 2
  // descriptor arrays: empty arrays are not allocated.
  EXPECT_EQ(blocks, 9);
  for (int good = 0; good < blocks; ++good) {
    allocationsLeft = good;
    ListPtr restored = emptyList();
    EXPECT_EQ(restore(bytes, 1, *restored, callocThenFail), 0U) << good;
    EXPECT_EQ(restored->count, 0U) << good;
    EXPECT_EQ(restored->compileOuts, nullptr) << good;
    allocationsLeft = good;
    ReadStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), callocThenFail);
    const tovu_reason::Outcome<uint32_t> restore = restoreCompileOutList(stream, 1, *restored);
    ASSERT_FALSE(restore.ok()) << good;
    EXPECT_EQ(restore.reason().code(), Code::kAllocationFailed) << good;
  }
}

}  // namespace
