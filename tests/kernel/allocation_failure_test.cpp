// Kernel creation with each of its allocations failing in turn.
//
// This binary is linked with --wrap for malloc, calloc and operator new, so
// every allocation made from the library's own code (and from this file)
// comes through the wrappers below; allocations inside the C++ runtime do
// not. The wrappers fail the Nth allocation after being armed. Under the
// address sanitizer a leak on any of these failure paths fails the run.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>

#include "kernel/create_kernel.h"
#include "support/kernel_image.h"
#include "tovu_ci_compiler.h"
#include "yarro_lib/diagnostic.h"

// The linker's names for the functions wrapped; operator new under its
// mangled names, so declared with C linkage.
extern "C" {
void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);
void* __real__Znwm(size_t size);
void* __real__ZnwmRKSt9nothrow_t(size_t size, const std::nothrow_t& tag) noexcept;
void* __real__ZnamRKSt9nothrow_t(size_t size, const std::nothrow_t& tag) noexcept;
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
void* __wrap_calloc(size_t count, size_t size) {
  return failThisOne() ? nullptr : __real_calloc(count, size);
}
void* __wrap__Znwm(size_t size) {
  if (failThisOne()) {
    throw std::bad_alloc();
  }
  return __real__Znwm(size);
}
void* __wrap__ZnwmRKSt9nothrow_t(size_t size, const std::nothrow_t& tag) noexcept {
  return failThisOne() ? nullptr : __real__ZnwmRKSt9nothrow_t(size, tag);
}
void* __wrap__ZnamRKSt9nothrow_t(size_t size, const std::nothrow_t& tag) noexcept {
  return failThisOne() ? nullptr : __real__ZnamRKSt9nothrow_t(size, tag);
}
}

namespace {

using tovu_test::Bytes;
using tovu_test::KernelImage;

using yarro_lib::DiagCode;

// Creates a kernel from image with allocation n failing, for n = 1, 2, ...
// until a call makes all its allocations; returns how many it makes. The
// companion must say that memory ran out.
unsigned long failEachAllocationInTurn(const Bytes& image, bool companion) {
  for (unsigned long n = 1;; ++n) {
    ciLinkOut* linkOut = reinterpret_cast<ciLinkOut*>(0x1234);
    yarro_lib::Diagnostic diagnostic;
    injection = Injection{n, 0, false};
    const int32_t result =
        companion
            ? tovu_kernel::createKernelWithBinary(image.data(), image.size(), &linkOut, diagnostic)
            : _ciCreateKernelWithBinary(image.data(), image.size(), &linkOut);
    const bool failed = injection.failed;
    injection = Injection{};
    if (!failed) {
      EXPECT_EQ(result, 1);
      EXPECT_EQ(diagnostic.code, DiagCode::kNone);
      ciFreeLinkOut(&linkOut);
      return n - 1;
    }
    EXPECT_EQ(result, 0) << "allocation " << n;
    EXPECT_EQ(linkOut, nullptr) << "allocation " << n;
    if (companion) {
      EXPECT_EQ(diagnostic.code, DiagCode::kAllocationFailed)
          << "allocation " << n << ": " << yarro_lib::codeName(diagnostic.code) << " "
          << diagnostic.message;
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
    injection = Injection{n, 0, false};
    const int32_t result = _ciCreateKernelWithBinary(image.data(), image.size(), &linkOut);
    const bool failed = injection.failed;
    injection = Injection{};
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

}  // namespace
