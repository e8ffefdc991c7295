// An allocator that fails on request, for tests that walk every allocation
// of a call: arm it with N, and the Nth allocation after that fails.
//
// A binary that uses it is linked through tovu_fail_allocations (tests/
// CMakeLists.txt), which wraps malloc, calloc and operator new, so every
// allocation from the library's own code and from the test comes through
// here; allocations inside the C++ runtime do not.
#ifndef TOVU_TEST_FAILING_ALLOCATOR_H
#define TOVU_TEST_FAILING_ALLOCATOR_H

namespace tovu_test {

// Allocation `n` (counted from 1) of those that follow fails: malloc and
// calloc give null, operator new throws or gives null as its form does.
// 0 disarms.
void failAllocation(unsigned long n);
// Whether the armed allocation was reached, and so failed, since the arming.
bool allocationFailed();

}  // namespace tovu_test

#endif  // TOVU_TEST_FAILING_ALLOCATOR_H
