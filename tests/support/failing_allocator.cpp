#include "support/failing_allocator.h"

#include <cstddef>
#include <new>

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

// The test's switch: the number of the allocation to fail, 0 while
// disarmed, and how many allocations have come since the arming.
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

namespace tovu_test {

void failAllocation(unsigned long n) { injection = Injection{n, 0, false}; }

bool allocationFailed() { return injection.failed; }

}  // namespace tovu_test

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
