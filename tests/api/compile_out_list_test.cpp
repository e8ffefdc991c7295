/*
 * Checks the records that describe a compiled function, from the list that holds compile-outs down
 * to the argument descriptors. A list is created with a fixed count, filled by index and released
 * through the address of its pointer, which must then be null. The info tests walk one way down
 * the chain: compile-out to functions, function to argument types, argument type to descriptor.
 * Elements stored in a list are released with it, so a test frees only what the list did not take.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "tovu_ci_compiler.h"

namespace {

// A compile-out with one function of the given descriptors, from the C
// allocator like every block the library releases.
ciCompileOut* makeCompileOut(std::initializer_list<uint64_t> descriptors, uint64_t value = 0) {
  // Four separate blocks, linked from the outside in: compile-out, function list, function array,
  // descriptor array. Releasing the compile-out has to free all four.
  auto* compileOut = static_cast<ciCompileOut*>(std::malloc(sizeof(ciCompileOut)));
  auto* funcList = static_cast<ciFuncOutList*>(std::malloc(sizeof(ciFuncOutList)));
  auto* funcs = static_cast<ciFuncOut*>(std::malloc(sizeof(ciFuncOut)));
  auto* argTypes = static_cast<uint64_t*>(std::malloc(sizeof(uint64_t) * descriptors.size()));
  std::copy(descriptors.begin(), descriptors.end(), argTypes);
  funcs[0] = ciFuncOut{static_cast<uint32_t>(descriptors.size()), argTypes};
  *funcList = ciFuncOutList{1, funcs};
  *compileOut = ciCompileOut{value, funcList};
  return compileOut;
}

// A count of 0 still yields a list that must be released; it is not reported as null.
TEST(CompileOutList, EmptyListHasNoElements) {
  ciCompileOutList* list = ciNewCompileOutList(0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ciGetCompileOutCount(list), 0U);
  for (uint64_t index : {0ULL, 1ULL, ~0ULL}) {
    EXPECT_EQ(ciGetCompileOut(list, index), nullptr);
  }
  ciFreeCompileOutList(&list);
  EXPECT_EQ(list, nullptr);
}

TEST(CompileOutList, CountOfNullListIsZero) { EXPECT_EQ(ciGetCompileOutCount(nullptr), 0U); }

TEST(CompileOutList, NewListHoldsNullsAndCanBeReleasedBeforeItIsFilled) {
  ciCompileOutList* list = ciNewCompileOutList(3);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ciGetCompileOutCount(list), 3U);
  for (uint64_t i = 0; i < 3; ++i) {
    EXPECT_EQ(ciGetCompileOut(list, i), nullptr);
  }
  // Only the middle slot is filled, so the release has to pass over the nulls at 0 and 2 and still
  // free the element between them.
  ciSetCompileOut(list, 1, makeCompileOut({CI_TYB_INT32 | CI_TYB_VALUE}));
  ciFreeCompileOutList(&list);
  EXPECT_EQ(list, nullptr);
}

TEST(CompileOutList, SetAndGetRespectTheCount) {
  ciCompileOutList* list = ciNewCompileOutList(2);
  ciCompileOut* first = makeCompileOut({1});
  ciCompileOut* outside = makeCompileOut({2});
  ciSetCompileOut(list, 0, first);
  ciSetCompileOut(list, 1, nullptr);
  ciSetCompileOut(list, 2, outside);  // index == count: ignored
  // The largest index would wrap if it were scaled to a byte offset before being compared with the
  // count.
  ciSetCompileOut(list, ~0ULL, outside);
  EXPECT_EQ(ciGetCompileOut(list, 0), first);
  EXPECT_EQ(ciGetCompileOut(list, 1), nullptr);
  EXPECT_EQ(ciGetCompileOut(list, 2), nullptr);
  // The list releases first along with itself. Both attempts to store outside were ignored, so it
  // still belongs to the test and needs its own release.
  ciFreeCompileOutList(&list);
  ciFreeCompileOut(&outside);
}

TEST(CompileOut, FreeHandlesNullFunctionListAndHeldNull) {
  auto* bare = static_cast<ciCompileOut*>(std::malloc(sizeof(ciCompileOut)));
  *bare = ciCompileOut{5, nullptr};
  ciFreeCompileOut(&bare);
  EXPECT_EQ(bare, nullptr);
  ciFreeCompileOut(&bare);  // a held null does nothing
  EXPECT_EQ(bare, nullptr);
}

TEST(CompileOutInfo, ChainsFromCompileOutToArguments) {
  const uint64_t descriptors[] = {0x409, 0x820, 0x880};
  ciCompileOut* compileOut = makeCompileOut({descriptors[0], descriptors[1], descriptors[2]});

  ciCompileOutInfo info;
  // Filling the record with a nonzero pattern first shows that the zeros expected below were
  // written by the call and were not there by chance.
  std::memset(&info, 0xA5, sizeof info);
  ciGetCompileOutInfo(&info, compileOut);
  EXPECT_EQ(info.funcCount, 1U);
  // The info points into the compile-out's own array and does not copy it, so it is usable only
  // until the compile-out is freed.
  EXPECT_EQ(info.funcs, compileOut->funcList->funcs);
  EXPECT_EQ(info.reserved0, 0U);
  for (uint64_t reserved : {info.reserved1, info.reserved2, info.reserved3, info.reserved4,
                            info.reserved5, info.reserved6}) {
    EXPECT_EQ(reserved, 0U);
  }

  ciFuncOutInfo funcInfo;
  std::memset(&funcInfo, 0xA5, sizeof funcInfo);
  ciGetFuncOutInfo(&funcInfo, info.funcs, 0);
  // ciFuncOut holds just a count and descriptors, so the name cannot come from the input; it is
  // this fixed text.
  EXPECT_STREQ(funcInfo.name, "kernel_entry");
  EXPECT_EQ(funcInfo.reserved0, 0U);
  EXPECT_EQ(funcInfo.reserved1, 0U);
  EXPECT_EQ(funcInfo.argCount, 3U);
  EXPECT_EQ(funcInfo.argTypes, compileOut->funcList->funcs[0].argTypes);

  for (uint64_t i = 0; i < funcInfo.argCount; ++i) {
    ciArgOutInfo argInfo;
    std::memset(&argInfo, 0xA5, sizeof argInfo);
    ciGetArgOutInfo(&argInfo, funcInfo.argTypes, i);
    EXPECT_EQ(argInfo.type, descriptors[i]);
    // The OR is zero only if all four fields are zero.
    EXPECT_EQ(argInfo.reserved0 | argInfo.reserved1 | argInfo.reserved2 | argInfo.reserved3, 0U);
  }
  ciFreeCompileOut(&compileOut);
}

// Builds the chain one link at a time, and each incomplete stage must give null. The records live
// on the stack and the lookup only reads them, so nothing is released here.
TEST(BinaryCompileOut, NullWhereverTheChainBreaks) {
  EXPECT_EQ(ciGetBinaryCompileOut(nullptr), nullptr);
  ciLinkOut linkOut{};
  EXPECT_EQ(ciGetBinaryCompileOut(&linkOut), nullptr);
  ciCompileOutList list{0, nullptr};
  linkOut.compileOutList = &list;
  EXPECT_EQ(ciGetBinaryCompileOut(&linkOut), nullptr);
  list.count = 1;  // array still null
  EXPECT_EQ(ciGetBinaryCompileOut(&linkOut), nullptr);
  ciCompileOut compileOut{0, nullptr};
  ciCompileOut* elements[] = {&compileOut};
  list.compileOuts = elements;
  EXPECT_EQ(ciGetBinaryCompileOut(&linkOut), &compileOut);
  // The array still holds an element, but a count of 0 must win over it.
  list.count = 0;
  EXPECT_EQ(ciGetBinaryCompileOut(&linkOut), nullptr);
}

}  // namespace
