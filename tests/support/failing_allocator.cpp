/*
 * Stands between the test binary and the real allocator: calls to malloc, free, operator new and
 * the like arrive at the __wrap_ functions, which forward to their __real_ counterparts. An
 * allocating wrapper first asks failThisOne whether to fail, and otherwise adds the new block to
 * the live count; a releasing wrapper takes the block off the count before passing it on. The
 * switch and the counts are plain globals without locking, so the numbers hold only while one
 * thread allocates at a time.
 */
#include "support/failing_allocator.h"

#include <cstddef>
#include <new>

// The linker's names for the functions wrapped; operator new and delete
// under their mangled names, so declared with C linkage.
extern "C" {
void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* block, size_t size);
void __real_free(void* block);
void* __real__Znwm(size_t size);
void* __real__Znam(size_t size);
void* __real__ZnwmRKSt9nothrow_t(size_t size, const std::nothrow_t& tag) noexcept;
void* __real__ZnamRKSt9nothrow_t(size_t size, const std::nothrow_t& tag) noexcept;
void __real__ZdlPv(void* block) noexcept;
void __real__ZdaPv(void* block) noexcept;
void __real__ZdlPvm(void* block, size_t size) noexcept;
void __real__ZdaPvm(void* block, size_t size) noexcept;
void __real__ZdlPvRKSt9nothrow_t(void* block, const std::nothrow_t& tag) noexcept;
void __real__ZdaPvRKSt9nothrow_t(void* block, const std::nothrow_t& tag) noexcept;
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
// Signed, because a block obtained outside the wrappers but freed through them lowers the count
// without ever having raised it.
long live = 0;
bool zeroBytesGiveNull = false;

// Counts only while armed, and fails one allocation per arming. Armed with 3, calls one and two
// return false, the third sets failed, and the fourth passes again because seen is then 4.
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

void* counted(void* block) {
  if (block != nullptr) {
    ++live;
  }
  return block;
}

void* countedNew(void* block) {
  ++live;  // operator new never gives null
  return block;
}

void released(const void* block) {
  if (block != nullptr) {
    --live;
  }
}

}  // namespace

namespace tovu_test {

// Replaces the whole record, so disarming with 0 also clears failed; read allocationFailed()
// first.
void failAllocation(unsigned long n) { injection = Injection{n, 0, false}; }

bool allocationFailed() { return injection.failed; }

void zeroByteAllocationsGiveNull(bool on) { zeroBytesGiveNull = on; }

long liveBlocks() { return live; }

}  // namespace tovu_test

extern "C" {
void* __wrap_malloc(size_t size) {
  // failThisOne comes first so that a zero-byte request still counts towards failAt, even when it
  // would give null anyway.
  if (failThisOne() || (size == 0 && zeroBytesGiveNull)) {
    return nullptr;
  }
  return counted(__real_malloc(size));
}
void* __wrap_calloc(size_t count, size_t size) {
  if (failThisOne() || ((count == 0 || size == 0) && zeroBytesGiveNull)) {
    return nullptr;
  }
  return counted(__real_calloc(count, size));
}
void* __wrap_realloc(void* block, size_t size) {
  if (failThisOne()) {
    return nullptr;
  }
  void* moved = __real_realloc(block, size);
  // Resizing a live block leaves the count alone, since one block stands for the other. A null
  // block makes this an allocation; a null result for size 0 is counted as a release, while for
  // other sizes the old block stays live.
  if (block == nullptr) {
    counted(moved);
  } else if (moved == nullptr && size == 0) {
    released(block);
  }
  return moved;
}
void __wrap_free(void* block) {
  released(block);
  __real_free(block);
}
void* __wrap__Znwm(size_t size) {
  if (failThisOne()) {
    throw std::bad_alloc();
  }
  return countedNew(__real__Znwm(size));
}
void* __wrap__Znam(size_t size) {
  if (failThisOne()) {
    throw std::bad_alloc();
  }
  return countedNew(__real__Znam(size));
}
void* __wrap__ZnwmRKSt9nothrow_t(size_t size, const std::nothrow_t& tag) noexcept {
  // Unlike the throwing forms, the real call may itself return null, hence counted rather than
  // countedNew.
  return failThisOne() ? nullptr : counted(__real__ZnwmRKSt9nothrow_t(size, tag));
}
void* __wrap__ZnamRKSt9nothrow_t(size_t size, const std::nothrow_t& tag) noexcept {
  return failThisOne() ? nullptr : counted(__real__ZnamRKSt9nothrow_t(size, tag));
}
void __wrap__ZdlPv(void* block) noexcept {
  released(block);
  __real__ZdlPv(block);
}
void __wrap__ZdaPv(void* block) noexcept {
  released(block);
  __real__ZdaPv(block);
}
void __wrap__ZdlPvm(void* block, size_t size) noexcept {
  released(block);
  __real__ZdlPvm(block, size);
}
void __wrap__ZdaPvm(void* block, size_t size) noexcept {
  released(block);
  __real__ZdaPvm(block, size);
}
void __wrap__ZdlPvRKSt9nothrow_t(void* block, const std::nothrow_t& tag) noexcept {
  released(block);
  __real__ZdlPvRKSt9nothrow_t(block, tag);
}
void __wrap__ZdaPvRKSt9nothrow_t(void* block, const std::nothrow_t& tag) noexcept {
  released(block);
  __real__ZdaPvRKSt9nothrow_t(block, tag);
}
}
