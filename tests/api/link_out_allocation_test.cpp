// The image handle of a link-out, loaded with each of its allocations failing
// in turn: a failed load gives null, and the release of a loaded handle frees
// every block its load allocated.
#include <gtest/gtest.h>

#include <string>

#include "support/failing_allocator.h"
#include "support/kernel_image.h"
#include "tovu_ci_compiler.h"

namespace {

TEST(LinkOutElfAllocation, TheReleaseFreesWhatTheLoadAllocated) {
  tovu_test::KernelImage kernel;
  kernel.kernelInfo = "u8p,s32\n";
  kernel.text = tovu_test::Bytes(16, 0x13);
  const tovu_test::Bytes image = tovu_test::buildKernelImage(kernel);
  ciLinkOut* linkOut = nullptr;
  ASSERT_EQ(_ciCreateKernelWithBinary(image.data(), image.size(), &linkOut), 1);

  const unsigned long allocations = tovu_test::failEachAllocationInTurn(
      [] { return tovu_test::liveBlocks(); },
      [&linkOut](long& /*before*/) { return ciGetLinkOutELF(linkOut); },
      [](long before, TOVUELF* elf, bool failed) {
        if (!failed) {
          ASSERT_NE(elf, nullptr);
          EXPECT_GT(tovu_test::liveBlocks(), before);
          ciFreeLinkOutELF(&elf);
          EXPECT_EQ(elf, nullptr);
        } else {
          EXPECT_EQ(elf, nullptr);
        }
        EXPECT_EQ(tovu_test::liveBlocks(), before);
      });
  // The image object, its reader and the reader's section table.
  EXPECT_GE(allocations, 3U);
  ciFreeLinkOut(&linkOut);
}

}  // namespace
