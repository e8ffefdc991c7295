// Saving and restoring a list through the exported functions with each of
// their allocations failing in turn: the growth of the write stream's bytes
// (realloc), the flushed copy, the restored blocks and the streams
// themselves. A failed call transfers nothing and, once the streams are
// freed, every block it allocated is released.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "list_fixture.h"
#include "support/failing_allocator.h"
#include "tovu_ci_compiler.h"

namespace {

using namespace stream_test;

// Several compile-outs and descriptors, so the write stream grows more than
// once.
const ListShape kShape = {Functions{{CI_TYB_INT32, CI_TYB_POINTER}, {}, {CI_TYB_INT8}},
                          std::nullopt, Functions{}, Functions{{CI_TYB_UNSIGNED, CI_TYB_INT64}}};

// The list's bytes, its blocks' addresses among them.
Bytes savedBytes(ciCompileOutList* list) {
  ciReadWriteStream* writer = ciCreateWriteStream(nullptr);
  ciSerializeCompileOutList(writer, 0, list);
  uint32_t size = 0;
  void* bytes = ciFlushWriteStream(writer, &size);
  Bytes copy(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
  std::free(bytes);
  ciFreeReadWriteStream(writer);
  return copy;
}

TEST(StreamAllocationFailure, ASaveThatCannotGrowItsStreamReturnsZero) {
  ListPtr list = buildList(kShape, 0);
  const Bytes expected = savedBytes(list.get());
  // What a save made: the stream, what it returned and the flushed copy.
  struct Save {
    ciReadWriteStream* writer = nullptr;
    uint32_t saved = 0;
    void* bytes = nullptr;
    uint32_t size = 99;
  };
  const unsigned long allocations = tovu_test::failEachAllocationInTurn(
      [] { return tovu_test::liveBlocks(); },
      [&list](long& /*before*/) {
        Save save;
        save.writer = ciCreateWriteStream(nullptr);
        if (save.writer != nullptr) {
          save.saved = ciSerializeCompileOutList(save.writer, 0, list.get());
          save.bytes = ciFlushWriteStream(save.writer, &save.size);
        }
        return save;
      },
      [&expected](long before, const Save& save, bool failed) {
        // Compared in place: a copy would be a live block of its own.
        const bool whole = save.bytes != nullptr && save.size == expected.size() &&
                           std::memcmp(save.bytes, expected.data(), save.size) == 0;
        std::free(save.bytes);
        ciFreeReadWriteStream(save.writer);
        EXPECT_EQ(tovu_test::liveBlocks(), before);
        if (!failed) {
          EXPECT_EQ(save.saved, expected.size());
          EXPECT_TRUE(whole);
          return;
        }
        if (save.writer == nullptr) {
          return;
        }
        if (save.saved == 0) {
          // The stream could not grow: the list is not in it whole.
          EXPECT_FALSE(whole);
          return;
        }
        // The whole list (the descriptors of a function go item by item when
        // they do not fit at once); a flushed copy that failed leaves the size
        // untouched.
        EXPECT_EQ(save.saved, expected.size());
        if (save.bytes == nullptr) {
          EXPECT_EQ(save.size, 99U);
        } else {
          EXPECT_TRUE(whole);
        }
      });
  // The stream, at least three growths of its bytes and the flushed copy.
  EXPECT_GE(allocations, 5U);
}

// A save whose stream cannot grow leaves the stream as it was: a stream that
// already holds a list keeps its length, and a later flush hands out that
// list's bytes alone, whichever growth failed.
TEST(StreamAllocationFailure, AFailedSaveLeavesTheStreamAsItWas) {
  ListPtr first = buildList({Functions{{CI_TYB_INT8}}}, 0);
  ListPtr list = buildList(kShape, 0);
  const Bytes prefix = savedBytes(first.get());
  Bytes whole = prefix;
  const Bytes listBytes = savedBytes(list.get());
  whole.insert(whole.end(), listBytes.begin(), listBytes.end());
  struct Stream {
    ciReadWriteStream* writer;
  };
  unsigned long failedSaves = 0;
  tovu_test::failEachAllocationInTurn(
      [&first] {
        Stream stream{ciCreateWriteStream(nullptr)};
        ciSerializeCompileOutList(stream.writer, 0, first.get());
        return stream;
      },
      [&list](Stream& stream) { return ciSerializeCompileOutList(stream.writer, 0, list.get()); },
      [&](Stream& stream, uint32_t saved, bool /*failed*/) {
        uint32_t size = 0;
        void* bytes = ciFlushWriteStream(stream.writer, &size);
        const Bytes& expected = saved == 0 ? prefix : whole;
        if (saved != 0) {
          EXPECT_EQ(saved, listBytes.size());
        }
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(size, expected.size());
        EXPECT_EQ(std::memcmp(bytes, expected.data(), std::min<size_t>(size, expected.size())), 0);
        std::free(bytes);
        ciFreeReadWriteStream(stream.writer);
        failedSaves += saved == 0 ? 1 : 0;
      });
  // The stream grows more than once for this list.
  EXPECT_GE(failedSaves, 2U);
}

TEST(StreamAllocationFailure, ARestoreWithoutMemoryRestoresNothingAndLeaksNothing) {
  const Bytes bytes = savedBytes(buildList(kShape, 0).get());
  // The list restored into, and the blocks live before the restore.
  struct Restore {
    ListPtr restored = emptyList();
    long before = tovu_test::liveBlocks();
  };
  const unsigned long allocations = tovu_test::failEachAllocationInTurn(
      [] { return Restore{}; },
      [&bytes](Restore& run) {
        ciReadWriteStream* reader =
            ciCreateReadStream(bytes.data(), static_cast<uint32_t>(bytes.size()));
        uint32_t consumed = 0;
        if (reader != nullptr) {
          consumed = ciSerializeCompileOutList(reader, 5, run.restored.get());
        }
        ciFreeReadWriteStream(reader);
        return consumed;
      },
      [&bytes](Restore& run, uint32_t consumed, bool failed) {
        if (!failed) {
          EXPECT_EQ(consumed, bytes.size());
          EXPECT_EQ(shapeOf(*run.restored), kShape);
          run.restored.reset();
          EXPECT_EQ(tovu_test::liveBlocks(), run.before - 1);  // the list record too
          return;
        }
        EXPECT_EQ(consumed, 0U);
        EXPECT_EQ(run.restored->count, 0U);
        EXPECT_EQ(run.restored->compileOuts, nullptr);
        EXPECT_EQ(tovu_test::liveBlocks(), run.before);
      });
  // The stream and the list's 13 blocks: its array, 4 compile-outs, 3
  // function lists, 2 function arrays and 3 descriptor arrays.
  EXPECT_GE(allocations, 14U);
}

}  // namespace
