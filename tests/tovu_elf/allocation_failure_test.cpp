// Loading an image with each of its allocations failing in turn: the load
// refuses, and the reason is the allocation, whichever step it hit.
//
// Under the address sanitizer a leak on any of these failure paths fails the
// run.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <optional>

#include "debug_bytes.h"
#include "support/failing_allocator.h"
#include "tovu_elf/elf.h"

namespace {

using tovu_elf::ByteSpan;
using tovu_elf::ELF;
using namespace tovu_test;

TEST(LoadAllocationFailure, EveryAllocationRefusesWithItsOwnCode) {
  ImageWriter writer;
  writer.addText(".text", "code")
      .add(".tovu.dbg.spill", concat({u32(16), u8(0), u8(1), cstr("spilled to the stack")}))
      .add(".tovu.dbg.src", concat({u64(1), str("kernel.c"), u64(1), str("a long source line")}))
      .add(".comment", cstr("a comment longer than a short string"));
  const Bytes image = writer.build();
  const ByteSpan bytes(image.data(), image.size());

  const unsigned long allocations = failEachAllocationInTurn(
      [&] { return ELF::open(bytes); },
      [&image](const tovu_reason::Outcome<ELF>& opened, bool failed) {
        if (!failed) {
          EXPECT_TRUE(opened.ok());
          return;
        }
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.reason().code(), tovu_reason::Code::kAllocationFailed);
        // Whichever allocation failed (the image copy among them), the
        // reason names the size of the image.
        const auto* noMemory = opened.reason().get<tovu_reason::AllocationFailed>();
        ASSERT_NE(noMemory, nullptr);
        EXPECT_EQ(noMemory->size, image.size());
      });
  // Asked for no reason, the load fails all the same.
  const unsigned long loadAllocations =
      failEachAllocationInTurn([&] { return ELF::load(bytes); },
                               [](const std::optional<ELF>& loaded, bool failed) {
                                 EXPECT_EQ(loaded.has_value(), !failed);
                               });
  EXPECT_EQ(loadAllocations, allocations);
  // The reader, the image copy, the section table and the decoded records.
  EXPECT_GE(allocations, 6U);
}

}  // namespace
