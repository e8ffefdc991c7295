// Loading an image with each of its allocations failing in turn: the load
// refuses, and the reason is the allocation, whichever step it hit.
//
// This binary is linked with --wrap for operator new and malloc, so every
// allocation made from the library's own code comes through the wrappers
// below. The wrappers fail the Nth allocation after being armed. Under the
// address sanitizer a leak on any of these failure paths fails the run.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <optional>

#include "debug_bytes.h"
#include "tovu_elf/elf.h"

extern "C" {
void* __real_malloc(size_t size);
void* __real__Znwm(size_t size);
}

namespace {

// Test-only switch for the wrappers: the number of the allocation to fail,
// 0 while disarmed, and how many allocations the armed call has made.
struct Injection {
  unsigned long failAt = 0;
  unsigned long seen = 0;
  bool failed = false;
};
Injection injection;

bool failThisOne() {
  if (injection.failAt == 0) {
    return false;
  }
  ++injection.seen;
  if (injection.seen != injection.failAt) {
    return false;
  }
  injection.failed = true;
  return true;
}

}  // namespace

extern "C" {
void* __wrap_malloc(size_t size) { return failThisOne() ? nullptr : __real_malloc(size); }
void* __wrap__Znwm(size_t size) {
  if (failThisOne()) {
    throw std::bad_alloc();
  }
  return __real__Znwm(size);
}
}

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

  unsigned long allocations = 0;
  for (unsigned long n = 1;; ++n) {
    yarro_lib::Diagnostic why;
    injection = Injection{n, 0, false};
    const bool loaded = ELF::load(bytes, why).has_value();
    const bool failed = injection.failed;
    injection = Injection{};
    if (!failed) {
      EXPECT_TRUE(loaded);
      EXPECT_FALSE(why.refused());
      allocations = n - 1;
      break;
    }
    EXPECT_FALSE(loaded) << "allocation " << n;
    EXPECT_EQ(why.code, yarro_lib::DiagCode::kAllocationFailed) << "allocation " << n;

    // Asked for no reason, the load fails all the same.
    injection = Injection{n, 0, false};
    EXPECT_FALSE(ELF::load(bytes).has_value()) << "allocation " << n;
    injection = Injection{};
  }
  // The reader, the image copy, the section table and the decoded records.
  EXPECT_GE(allocations, 6U);
}

}  // namespace
