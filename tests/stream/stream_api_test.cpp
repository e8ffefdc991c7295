// The exported stream functions as a host calls them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "list_fixture.h"
#include "tovu_ci_compiler.h"

namespace {

using namespace stream_test;

struct StreamRelease {
  void operator()(ciReadWriteStream* stream) const { ciFreeReadWriteStream(stream); }
};
using StreamPtr = std::unique_ptr<ciReadWriteStream, StreamRelease>;

// Shared by the tests of this program, so it is set to 0 just before the calls to be counted.
int mallocCalls = 0;
void* countingMalloc(size_t size) {
  ++mallocCalls;
  return std::malloc(size);
}

TEST(StreamApi, SavesAndRestoresAList) {
  const ListShape shape = {Functions{{CI_TYB_INT32, CI_TYB_POINTER}}, std::nullopt};
  ListPtr original = buildList(shape, 0);
  StreamPtr writer(ciCreateWriteStream(countingMalloc));
  ASSERT_NE(writer, nullptr);
  const uint32_t appended = ciSerializeCompileOutList(writer.get(), 5, original.get());
  // Whatever the writer allocated while the list was saved is left out, so the 1 below is the
  // flushed copy alone.
  mallocCalls = 0;
  uint32_t size = 0;
  void* bytes = ciFlushWriteStream(writer.get(), &size);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(mallocCalls, 1);
  EXPECT_EQ(size, appended);
  writer.reset();  // the flushed copy outlives the stream

  StreamPtr reader(ciCreateReadStream(bytes, size));
  ASSERT_NE(reader, nullptr);
  ListPtr restored = emptyList();
  // The value comes from this call and not from the stream: the list was saved with 5 and is
  // restored with 6, which both compile-outs then hold.
  EXPECT_EQ(ciSerializeCompileOutList(reader.get(), 6, restored.get()), size);
  reader.reset();  // and the restored list outlives the read stream
  EXPECT_EQ(shapeOf(*restored), shape);
  EXPECT_EQ(valuesOf(*restored), (std::vector<uint64_t>{6, 6}));
  // The flushed bytes came from countingMalloc, so the caller releases them with free, after the
  // reader is done with them.
  std::free(bytes);
}

TEST(StreamApi, FlushOfAReadStreamGivesNothing) {
  const uint8_t bytes[] = {0x03};
  StreamPtr reader(ciCreateReadStream(bytes, 1));
  // 99 is a marker: it must survive, as a flush that returns null leaves the size alone.
  uint32_t size = 99;
  EXPECT_EQ(ciFlushWriteStream(reader.get(), &size), nullptr);
  EXPECT_EQ(size, 99U);
}

TEST(StreamApi, FreshWriteStreamFlushesNothing) {
  StreamPtr writer(ciCreateWriteStream(nullptr));
  uint32_t size = 99;
  EXPECT_EQ(ciFlushWriteStream(writer.get(), &size), nullptr);
  EXPECT_EQ(size, 99U);
}

TEST(StreamApi, FreeingNullDoesNothing) { ciFreeReadWriteStream(nullptr); }

// A null list with a stream, or a null stream with a list, transfers nothing:
// the result is 0, no byte is written or consumed, and the list is untouched.
TEST(StreamApi, NullListOrNullStreamTransfersNothing) {
  StreamPtr writer(ciCreateWriteStream(nullptr));
  ASSERT_NE(writer, nullptr);
  EXPECT_EQ(ciSerializeCompileOutList(writer.get(), 5, nullptr), 0U);
  uint32_t size = 99;
  EXPECT_EQ(ciFlushWriteStream(writer.get(), &size), nullptr);
  EXPECT_EQ(size, 99U);

  // A list without compile-outs: a 9-byte value item holding the count 0, then 0x03 for the null
  // array, 10 bytes in all.
  const uint8_t savedEmpty[] = {0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03};
  StreamPtr reader(ciCreateReadStream(savedEmpty, sizeof savedEmpty));
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(ciSerializeCompileOutList(reader.get(), 5, nullptr), 0U);
  ListPtr restored = emptyList();
  // Getting all 10 bytes from the same reader proves that the call with the null list consumed
  // none.
  EXPECT_EQ(ciSerializeCompileOutList(reader.get(), 5, restored.get()), sizeof savedEmpty);

  const ListShape shape = {Functions{{CI_TYB_INT8}}};
  ListPtr list = buildList(shape, 3);
  EXPECT_EQ(ciSerializeCompileOutList(nullptr, 5, list.get()), 0U);
  EXPECT_EQ(shapeOf(*list), shape);
  EXPECT_EQ(valuesOf(*list), std::vector<uint64_t>{3});
}

TEST(StreamApi, TruncatedStreamLeavesTheListEmpty) {
  ListPtr original = buildList({Functions{{CI_TYB_INT8}}}, 0);
  StreamPtr writer(ciCreateWriteStream(nullptr));
  ciSerializeCompileOutList(writer.get(), 0, original.get());
  uint32_t size = 0;
  void* bytes = ciFlushWriteStream(writer.get(), &size);
  // One byte short, the stream breaks off in its last item, when the outer records have already
  // been read.
  StreamPtr reader(ciCreateReadStream(bytes, size - 1));
  ListPtr restored = buildList({std::nullopt}, 0);
  // The restore sets the record's fields to empty without releasing what they pointed to, so this
  // copy keeps the old array reachable.
  ciCompileOutList previous = *restored;
  EXPECT_EQ(ciSerializeCompileOutList(reader.get(), 0, restored.get()), 0U);
  EXPECT_EQ(restored->count, 0U);
  EXPECT_EQ(restored->compileOuts, nullptr);
  // A fresh record takes over the old fields, so the library's own release frees the earlier
  // compile-out once; restored now owns only its empty record.
  ciCompileOutList* previousOwner = ciNewCompileOutList(0);
  *previousOwner = previous;
  ciFreeCompileOutList(&previousOwner);
  std::free(bytes);
}

// What a later flush hands out: the stream's bytes, or none at all.
Bytes flushed(ciReadWriteStream* writer) {
  uint32_t size = 0;
  void* bytes = ciFlushWriteStream(writer, &size);
  if (bytes == nullptr) {
    return {};
  }
  Bytes copy(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
  std::free(bytes);
  return copy;
}

// Lists that are not well formed: a null where a count calls for a block.
// Each is released by ciFreeCompileOutList as it stands.
struct IllFormedCase {
  const char* what;
  ListPtr (*make)();
};

const ListShape kTwoFunctions = {Functions{{CI_TYB_INT32}, {CI_TYB_INT8, CI_TYB_POINTER}},
                                 Functions{{CI_TYB_INT64}}, std::nullopt};

const IllFormedCase kIllFormedCases[] = {
    {"fresh list of three", [] { return ListPtr(ciNewCompileOutList(3)); }},
    {"one null element among set ones",
     [] {
       ListPtr list = buildList(kTwoFunctions, 1);
       ciFreeCompileOut(&list->compileOuts[1]);
       return list;
     }},
    {"null element last",
     [] {
       ListPtr list = buildList(kTwoFunctions, 1);
       ciFreeCompileOut(&list->compileOuts[2]);
       return list;
     }},
    {"null array with a count",
     [] {
       ListPtr list(ciNewCompileOutList(0));
       list->count = 2;
       return list;
     }},
    {"function list with a null array",
     [] {
       ListPtr list = buildList(kTwoFunctions, 1);
       ciFuncOutList* funcList = list->compileOuts[1]->funcList;
       std::free(funcList->funcs[0].argTypes);
       std::free(funcList->funcs);
       funcList->funcs = nullptr;
       return list;
     }},
    {"function with null descriptors",
     [] {
       ListPtr list = buildList(kTwoFunctions, 1);
       ciFuncOut& func = list->compileOuts[0]->funcList->funcs[1];
       std::free(func.argTypes);
       func.argTypes = nullptr;
       return list;
     }},
};

class IllFormedListSave : public ::testing::TestWithParam<IllFormedCase> {};

// Saving such a list appends nothing and returns 0: the stream, which holds
// a list saved before, keeps its length and flushes the bytes it had; a
// well-formed list saved after it follows those bytes directly.
TEST_P(IllFormedListSave, AppendsNothing) {
  ListPtr first = buildList({Functions{{CI_TYB_UNSIGNED}}}, 2);
  StreamPtr writer(ciCreateWriteStream(nullptr));
  ASSERT_NE(writer, nullptr);
  const uint32_t firstSize = ciSerializeCompileOutList(writer.get(), 2, first.get());
  ASSERT_NE(firstSize, 0U);
  const Bytes before = flushed(writer.get());
  ASSERT_EQ(before.size(), firstSize);

  ListPtr illFormed = GetParam().make();
  ASSERT_NE(illFormed, nullptr);
  EXPECT_EQ(ciSerializeCompileOutList(writer.get(), 7, illFormed.get()), 0U);
  EXPECT_EQ(flushed(writer.get()), before);

  EXPECT_EQ(ciSerializeCompileOutList(writer.get(), 2, first.get()), firstSize);
  Bytes twice = before;
  twice.insert(twice.end(), before.begin(), before.end());
  EXPECT_EQ(flushed(writer.get()), twice);
}

INSTANTIATE_TEST_SUITE_P(Cases, IllFormedListSave, ::testing::ValuesIn(kIllFormedCases),
                         CaseName());

// On a fresh stream the same save leaves nothing to flush.
TEST(StreamApi, IllFormedListOnAFreshStreamLeavesNothingToFlush) {
  ListPtr list(ciNewCompileOutList(3));
  StreamPtr writer(ciCreateWriteStream(nullptr));
  EXPECT_EQ(ciSerializeCompileOutList(writer.get(), 0, list.get()), 0U);
  uint32_t size = 99;
  EXPECT_EQ(ciFlushWriteStream(writer.get(), &size), nullptr);
  EXPECT_EQ(size, 99U);
}

}  // namespace
