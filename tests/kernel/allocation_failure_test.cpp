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

#include "kernel/create_kernel.h"
#include "support/failing_allocator.h"
#include "support/kernel_image.h"
#include "tovu_ci_compiler.h"

namespace {

using tovu_test::Bytes;
using tovu_test::KernelImage;

using tovu_reason::AllocationFor;
using tovu_reason::Code;

// What one creation gave: the result, the link-out, and for the companion
// the code of its reason.
struct Created {
  int32_t result = 0;
  ciLinkOut* linkOut = reinterpret_cast<ciLinkOut*>(0x1234);
  std::optional<Code> code;
};

Created create(const Bytes& image, bool companion) {
  Created made;
  if (!companion) {
    made.result = _ciCreateKernelWithBinary(image.data(), image.size(), &made.linkOut);
    return made;
  }
  tovu_reason::Outcome<tovu_kernel::CreatedKernel> created =
      tovu_kernel::createKernel(image.data(), image.size());
  if (created.ok()) {
    made.result = 1;
    made.linkOut = created.value().linkOut.release();
  } else {
    made.linkOut = nullptr;
    made.code = created.reason().code();
    // The records with the image's copy, and the load over that copy, name
    // the size of the image.
    const auto* noMemory = created.reason().get<tovu_reason::AllocationFailed>();
    if (noMemory != nullptr && (noMemory->what == AllocationFor::kKernelRecords ||
                                noMemory->what == AllocationFor::kImageLoad)) {
      EXPECT_EQ(noMemory->size, image.size());
    }
  }
  return made;
}

// Creates a kernel from image with each allocation failing in turn; returns
// how many it makes. The companion must say that memory ran out.
unsigned long createFailingEachAllocation(const Bytes& image, bool companion) {
  return tovu_test::failEachAllocationInTurn([&] { return create(image, companion); },
                                             [companion](Created& made, bool failed) {
                                               if (!failed) {
                                                 EXPECT_EQ(made.result, 1);
                                                 EXPECT_EQ(made.code, std::nullopt);
                                                 ciFreeLinkOut(&made.linkOut);
                                                 return;
                                               }
                                               EXPECT_EQ(made.result, 0);
                                               EXPECT_EQ(made.linkOut, nullptr);
                                               if (companion) {
                                                 EXPECT_EQ(made.code, Code::kAllocationFailed);
                                               }
                                             });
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
    EXPECT_GE(createFailingEachAllocation(tovu_test::buildKernelImage(full), companion), 12U);
    // With nothing optional: empty buffers are allocated too.
    EXPECT_GE(createFailingEachAllocation(tovu_test::buildKernelImage(KernelImage{}), companion),
              12U);
  }
  // An allocator may give null for 0 bytes: the empty buffers ask it for none.
  const Bytes bare = tovu_test::buildKernelImage(KernelImage{});
  tovu_test::zeroByteAllocationsGiveNull(true);
  Created empty = create(bare, false);
  tovu_test::zeroByteAllocationsGiveNull(false);
  EXPECT_EQ(empty.result, 1);
  ciFreeLinkOut(&empty.linkOut);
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
  tovu_test::failEachAllocationInTurn(
      [] {
        testing::internal::CaptureStderr();
        return 0;
      },
      [&image](int /*unused*/) { return create(image, false); },
      [&](int /*unused*/, Created& made, bool failed) {
        const std::string written = testing::internal::GetCapturedStderr();
        EXPECT_EQ(made.result, 0);
        EXPECT_EQ(made.linkOut, nullptr);
        if (!failed) {
          EXPECT_EQ(written, line);
          return;
        }
        if (!written.empty()) {
          EXPECT_EQ(written, line);
        }
        lastFailedWrote = written;
      });
  // The line is the call's last allocation: when that one fails, the line is
  // dropped.
  EXPECT_EQ(lastFailedWrote, "");
}

}  // namespace
