/*
 * Runs two size calculations for a kernel's local memory over tables of inputs and expected
 * results. The first places three parts one after another in a block, and the second adds bss and
 * heap to a block size. An empty optional in a row means the call must refuse, and the refusal
 * must carry the sizes exactly as passed in.
 */
#include "kernel/local_block.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "reason_text/reason_text.h"

namespace {

using tovu_kernel::layOutLocalBlock;
using tovu_kernel::LocalBlockLayout;
using tovu_kernel::localMemSize;

struct LayoutCase {
  // Sizes are 64-bit so that rows can pass values beyond the 32-bit limit.
  uint64_t data;
  uint64_t mapData;
  uint64_t mapRodata;
  std::optional<LocalBlockLayout> layout;
};

TEST(LocalBlockLayout, PadsTheFirstTwoPartsToEightBytesButNotTheLast) {
  // For 5, 3, 4 the offsets are 8 and 8 + 8 = 16, and the size is 16 + 4 = 20. The largest 64-bit
  // value would wrap to 0 if rounded up unchecked.
  const LayoutCase cases[] = {
      {5, 3, 4, LocalBlockLayout{8, 16, 20}},
      {0, 0, 0, LocalBlockLayout{0, 0, 0}},
      {8, 8, 1, LocalBlockLayout{8, 16, 17}},
      {1, 0, 0, LocalBlockLayout{8, 8, 8}},
      {0, 9, 3, LocalBlockLayout{0, 16, 19}},
      {0xFFFFFFF0, 0, 15, LocalBlockLayout{0xFFFFFFF0, 0xFFFFFFF0, 0xFFFFFFFF}},
      {0xFFFFFFF0, 0, 16, std::nullopt},
      {0xFFFFFFF9, 0, 0, std::nullopt},  // the padding alone passes 32 bits
      {0x80000000, 0x80000000, 0, std::nullopt},
      {0x80000000, 0x7FFFFFF9, 3, std::nullopt},  // three unequal sizes
      {0, 0, uint64_t{1} << 32, std::nullopt},
      {~uint64_t{0}, 0, 0, std::nullopt},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.data << " " << c.mapData << " " << c.mapRodata);
    const tovu_reason::Outcome<LocalBlockLayout> layout =
        layOutLocalBlock(c.data, c.mapData, c.mapRodata);
    // Stops the test on a mismatch, since the lines below dereference the expected layout or read
    // the reason.
    ASSERT_EQ(layout.ok(), c.layout.has_value());
    if (layout.ok()) {
      EXPECT_EQ(layout.value().mapDataOffset, c.layout->mapDataOffset);
      EXPECT_EQ(layout.value().mapRodataOffset, c.layout->mapRodataOffset);
      EXPECT_EQ(layout.value().size, c.layout->size);
    } else {
      EXPECT_EQ(layout.reason().code(), tovu_reason::Code::kKernelLocalBlockTooLarge);
      const auto* facts = layout.reason().get<tovu_reason::KernelLocalBlockTooLarge>();
      ASSERT_NE(facts, nullptr);
      EXPECT_EQ(facts->dataSize, c.data);
      EXPECT_EQ(facts->mapDataSize, c.mapData);
      EXPECT_EQ(facts->mapRodataSize, c.mapRodata);
      // The commas around the middle part tie the number to its name, which only a row of unequal
      // sizes can tell from a swapped one.
      const std::string words = tovu_reason::reasonText(layout.reason(), {});
      EXPECT_NE(words.find(", .tovu.map.data " + std::to_string(c.mapData) + " bytes, "),
                std::string::npos)
          << words;
    }
  }
}

struct MemCase {
  uint32_t localSize;
  uint64_t bss;
  uint64_t heap;
  std::optional<uint32_t> size;
};

TEST(LocalMemSize, AlignsTheBlockBssAndHeapAndRefusesWhatPasses32Bits) {
  // For 20, 10, 100 the sum 20 + 10 = 30 rounds up to 32, and adding 100 gives 132. A heap of 1
  // alone gives 4, so the total is rounded to 4, not 16.
  const MemCase cases[] = {
      {20, 10, 100, 132},
      {0, 0, 0, 0},
      {1, 0, 0, 16},
      {0, 0, 1, 4},
      {17, 0, 0, 32},
      {0, 0xFFFFFF00, 0xFC, 0xFFFFFFFC},
      {0, 0xFFFFFF00, 0xFD, std::nullopt},  // align4 of the sum passes 32 bits
      {0xFFFFFFFD, 0, 0, std::nullopt},
      {0, uint64_t{1} << 32, 0, std::nullopt},
      {0, 0, ~uint64_t{0}, std::nullopt},
      {0, ~uint64_t{0}, ~uint64_t{0}, std::nullopt},
  };
  for (const MemCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.localSize << " " << c.bss << " " << c.heap);
    const tovu_reason::Outcome<uint32_t> size = localMemSize(c.localSize, c.bss, c.heap);
    ASSERT_EQ(size.ok(), c.size.has_value());
    if (size.ok()) {
      EXPECT_EQ(size.value(), *c.size);
    } else {
      EXPECT_EQ(size.reason().code(), tovu_reason::Code::kKernelLocalMemTooLarge);
      const auto* facts = size.reason().get<tovu_reason::KernelLocalMemTooLarge>();
      ASSERT_NE(facts, nullptr);
      // The facts keep the unrounded inputs, such as 0xFFFFFFFD.
      EXPECT_EQ(facts->localBlockSize, c.localSize);
      EXPECT_EQ(facts->bssSize, c.bss);
      EXPECT_EQ(facts->heapSize, c.heap);
    }
  }
}

}  // namespace
