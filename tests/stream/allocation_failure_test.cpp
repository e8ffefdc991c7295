// Saving and restoring a list through the exported functions with each of
// their allocations failing in turn: the growth of the write stream's bytes
// (realloc), the flushed copy, the restored blocks and the streams
// themselves. A failed call transfers nothing and, once the streams are
// freed, every block it allocated is released.
#include <gtest/gtest.h>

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
  unsigned long allocations = 0;
  for (unsigned long n = 1;; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n));
    const long before = tovu_test::liveBlocks();
    tovu_test::failAllocation(n);
    ciReadWriteStream* writer = ciCreateWriteStream(nullptr);
    uint32_t saved = 0;
    void* bytes = nullptr;
    uint32_t size = 99;
    if (writer != nullptr) {
      saved = ciSerializeCompileOutList(writer, 0, list.get());
      bytes = ciFlushWriteStream(writer, &size);
    }
    const bool failed = tovu_test::allocationFailed();
    tovu_test::failAllocation(0);
    // Compared in place: a copy would be a live block of its own.
    const bool whole = bytes != nullptr && size == expected.size() &&
                       std::memcmp(bytes, expected.data(), size) == 0;
    std::free(bytes);
    ciFreeReadWriteStream(writer);
    EXPECT_EQ(tovu_test::liveBlocks(), before);
    if (!failed) {
      EXPECT_EQ(saved, expected.size());
      EXPECT_TRUE(whole);
      allocations = n - 1;
      break;
    }
    if (writer == nullptr) {
      continue;
    }
    if (saved == 0) {
      // The stream could not grow: the list is not in it whole.
      EXPECT_FALSE(whole);
      continue;
    }
    // The whole list (the descriptors of a function go item by item when
    // they do not fit at once); a flushed copy that failed leaves the size
    // untouched.
    EXPECT_EQ(saved, expected.size());
    if (bytes == nullptr) {
      EXPECT_EQ(size, 99U);
    } else {
      EXPECT_TRUE(whole);
    }
  }
  // The stream, at least three growths of its bytes and the flushed copy.
  EXPECT_GE(allocations, 5U);
}

TEST(StreamAllocationFailure, ARestoreWithoutMemoryRestoresNothingAndLeaksNothing) {
  const Bytes bytes = savedBytes(buildList(kShape, 0).get());
  unsigned long allocations = 0;
  for (unsigned long n = 1;; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n));
    ListPtr restored = emptyList();
    const long before = tovu_test::liveBlocks();
    tovu_test::failAllocation(n);
    ciReadWriteStream* reader =
        ciCreateReadStream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    uint32_t consumed = 0;
    if (reader != nullptr) {
      consumed = ciSerializeCompileOutList(reader, 5, restored.get());
    }
    const bool failed = tovu_test::allocationFailed();
    tovu_test::failAllocation(0);
    ciFreeReadWriteStream(reader);
    if (!failed) {
      EXPECT_EQ(consumed, bytes.size());
      EXPECT_EQ(shapeOf(*restored), kShape);
      restored.reset();
      allocations = n - 1;
      EXPECT_EQ(tovu_test::liveBlocks(), before - 1);  // the list record too
      break;
    }
    EXPECT_EQ(consumed, 0U);
    EXPECT_EQ(restored->count, 0U);
    EXPECT_EQ(restored->compileOuts, nullptr);
    EXPECT_EQ(tovu_test::liveBlocks(), before);
  }
  // The stream and the list's 13 blocks: its array, 4 compile-outs, 3
  // function lists, 2 function arrays and 3 descriptor arrays.
  EXPECT_GE(allocations, 14U);
}

}  // namespace
