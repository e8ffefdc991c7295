// An allocator that fails on request, for tests that walk every allocation
// of a call: arm it with N, and the Nth allocation after that fails. It also
// counts the blocks that are live, so a test can see that a release frees
// what the calls before it allocated.
//
// A binary that uses it is linked through tovu_fail_allocations (tests/
// CMakeLists.txt), which wraps malloc, calloc, realloc, free and the forms of
// operator new and delete, so every allocation and release from the library's
// own code and from the test comes through here; those inside the C++
// runtime (such as a std::string growing in the runtime's own code) do not,
// so a count is exact only over calls that make no such allocation.
#ifndef TOVU_TEST_FAILING_ALLOCATOR_H
#define TOVU_TEST_FAILING_ALLOCATOR_H

#include <gtest/gtest.h>

#include <string>

namespace tovu_test {

// Allocation `n` (counted from 1) of those that follow fails: malloc, calloc
// and realloc give null (realloc leaving the old block as it was), operator
// new throws or gives null as its form does. 0 disarms.
void failAllocation(unsigned long n);
// Whether the armed allocation was reached, and so failed, since the arming.
bool allocationFailed();

// While on, malloc and calloc give null for a request of 0 bytes, as a C
// library may; off until turned on.
void zeroByteAllocationsGiveNull(bool on);

// Blocks allocated and not yet released, as far as the wrappers saw them.
long liveBlocks();

// Runs a call once with each of its allocations failing in turn, allocation
// 1 first, until a run reaches no armed allocation, and returns how many
// allocations that last run made. Each run: `setUp()`, unarmed, gives the
// run's state; `call(state)` runs with allocation n armed; then, unarmed
// again, `check(state, result, failed)` sees the call's result and whether
// the armed allocation was reached. What a check reports is traced with n.
template <typename SetUp, typename Call, typename Check>
unsigned long failEachAllocationInTurn(SetUp setUp, Call call, Check check) {
  for (unsigned long n = 1;; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n));
    auto state = setUp();
    failAllocation(n);
    auto result = call(state);
    const bool failed = allocationFailed();
    failAllocation(0);
    check(state, result, failed);
    if (!failed) {
      return n - 1;
    }
  }
}

// The same for a call that needs nothing set up: check(result, failed).
template <typename Call, typename Check>
unsigned long failEachAllocationInTurn(Call call, Check check) {
  struct Nothing {};
  return failEachAllocationInTurn(
      [] { return Nothing{}; }, [&call](Nothing& /*unused*/) { return call(); },
      [&check](Nothing& /*unused*/, auto& result, bool failed) { check(result, failed); });
}

}  // namespace tovu_test

#endif  // TOVU_TEST_FAILING_ALLOCATOR_H
