// Kernel creation with each of its allocations failing in turn.
//
// Under the address sanitizer a leak on any of these failure paths fails the
// run.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>

#include "attributes/attribute_map.h"
#include "attributes/image_attributes.h"
#include "kernel/create_kernel.h"
#include "support/failing_allocator.h"
#include "support/kernel_image.h"
#include "tovu_ci_compiler.h"

namespace {

using tovu_test::Bytes;
using tovu_test::KernelImage;

using tovu_reason::Code;

// Creates a kernel from image with allocation n failing, for n = 1, 2, ...
// until a call makes all its allocations; returns how many it makes. The
// companion must say that memory ran out.
unsigned long failEachAllocationInTurn(const Bytes& image, bool companion) {
  for (unsigned long n = 1;; ++n) {
    ciLinkOut* linkOut = reinterpret_cast<ciLinkOut*>(0x1234);
    std::optional<Code> code;
    tovu_test::failAllocation(n);
    int32_t result = 0;
    if (companion) {
      tovu_reason::Outcome<tovu_kernel::CreatedKernel> created =
          tovu_kernel::createKernel(image.data(), image.size());
      if (created.ok()) {
        result = 1;
        linkOut = created.value().linkOut.release();
      } else {
        linkOut = nullptr;
        code = created.reason().code();
      }
    } else {
      result = _ciCreateKernelWithBinary(image.data(), image.size(), &linkOut);
    }
    const bool failed = tovu_test::allocationFailed();
    tovu_test::failAllocation(0);
    if (!failed) {
      EXPECT_EQ(result, 1);
      EXPECT_EQ(code, std::nullopt);
      ciFreeLinkOut(&linkOut);
      return n - 1;
    }
    EXPECT_EQ(result, 0) << "allocation " << n;
    EXPECT_EQ(linkOut, nullptr) << "allocation " << n;
    if (companion) {
      EXPECT_EQ(code, Code::kAllocationFailed) << "allocation " << n;
    }
  }
}

TEST(CreateKernelAllocationFailure, EveryAllocationFailsCleanly) {
  KernelImage full;
  full.kernelInfo = "u8p,s32,f32\n";
  full.text = Bytes(64, 0x13);
  full.rodata = tovu_test::bytesOf("constants");
  full.data = Bytes{1, 2, 3, 4, 5};
  full.mapData = Bytes{6, 7, 8};
  full.mapRodata = Bytes{9, 10, 11, 12};
  full.bss = 10;
  full.heap = 100;
  full.attributes = Bytes{116, 0, 118, 5, 121, 0x80, 0x80, 0x80, 0x10};

  // The records, the image copy, the function list and its arrays, the three
  // buffers and whatever loading and the attribute map take.
  for (const bool companion : {false, true}) {
    SCOPED_TRACE(companion ? "companion" : "host's call");
    EXPECT_GE(failEachAllocationInTurn(tovu_test::buildKernelImage(full), companion), 12U);
    // With nothing optional: empty buffers are allocated too.
    EXPECT_GE(failEachAllocationInTurn(tovu_test::buildKernelImage(KernelImage{}), companion), 12U);
  }
}

// A refused stack text with each allocation failing in turn: the call is
// refused every time, and the error line is written whole or, when composing
// it is what failed, not at all.
TEST(CreateKernelAllocationFailure, AFailedLineIsDroppedAndTheRefusalStands) {
  KernelImage refused;
  refused.vcuStack = "12a";
  const Bytes image = tovu_test::buildKernelImage(refused);
  const std::string line = "[C+I Error] VCU stack size : 12a is not a decimal integer\n";
  std::string lastFailedWrote = "(no allocation failed)";
  for (unsigned long n = 1;; ++n) {
    ciLinkOut* linkOut = reinterpret_cast<ciLinkOut*>(0x1234);
    testing::internal::CaptureStderr();
    tovu_test::failAllocation(n);
    const int32_t result = _ciCreateKernelWithBinary(image.data(), image.size(), &linkOut);
    const bool failed = tovu_test::allocationFailed();
    tovu_test::failAllocation(0);
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, 0) << "allocation " << n;
    EXPECT_EQ(linkOut, nullptr) << "allocation " << n;
    if (!failed) {
      EXPECT_EQ(written, line);
      break;
    }
    if (!written.empty()) {
      EXPECT_EQ(written, line) << "allocation " << n;
    }
    lastFailedWrote = written;
  }
  // The line is the call's last allocation: when that one fails, the line is
  // dropped.
  EXPECT_EQ(lastFailedWrote, "");
}

// The attribute queries with each allocation failing in turn: a query that
// ran out of memory answers as for an image without attributes, and the
// reason under it is the allocation, in the load or in the map.
TEST(AttributeQueryAllocationFailure, EveryAllocationGivesTheNoAnswerValue) {
  KernelImage image;
  image.attributes = Bytes{116, 0, 118, 5, 121, 0x80, 0x80, 0x80, 0x10};
  const Bytes bytes = tovu_test::buildKernelImage(image);
  unsigned long allocations = 0;
  for (unsigned long n = 1;; ++n) {
    tovu_test::failAllocation(n);
    const tovu_reason::Outcome<AttributeMap> read = readImageAttributes(bytes.data(), bytes.size());
    const bool failed = tovu_test::allocationFailed();
    tovu_test::failAllocation(n);
    const ciExeInfoFlag flags = _ciGetExeInfo(bytes.data(), bytes.size());
    tovu_test::failAllocation(n);
    const int32_t version = _ciGetBinaryVersion(bytes.data(), bytes.size());
    tovu_test::failAllocation(0);
    if (!failed) {
      ASSERT_TRUE(read.ok());
      EXPECT_EQ(read.value().size(), 3U);
      EXPECT_EQ(flags, CI_EXFB_HAS_ASYNC_COPY | CI_EXFB_HAS_EDMA | CI_EXFB_HAS_HSE_WAIT);
      EXPECT_EQ(version, 1);
      allocations = n - 1;
      break;
    }
    ASSERT_FALSE(read.ok()) << "allocation " << n;
    EXPECT_EQ(read.reason().code(), Code::kAllocationFailed) << "allocation " << n;
    EXPECT_EQ(flags, ~ciExeInfoFlag{0}) << "allocation " << n;
    EXPECT_EQ(version, 0) << "allocation " << n;
  }
  // The reader and its section table, the map and its lists.
  EXPECT_GE(allocations, 4U);
}

}  // namespace
