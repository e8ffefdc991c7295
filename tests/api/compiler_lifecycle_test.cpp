/*
 * Pins down the compiler entry points that do no compiling: initialising sets the handle to all
 * ones, finalising resets it to 0, and compile, link and print return 0 without output.
 */
#include <gtest/gtest.h>

#include "tovu_ci_compiler.h"

namespace {

TEST(CompilerLifecycle, InitialiseMarksHandleAndFinaliseClearsIt) {
  ciCompiler handle = 0;
  EXPECT_EQ(ciInitializeCompiler(&handle), 1);
  EXPECT_EQ(handle, 0xFFFFFFFFFFFFFFFFULL);
  ciFinalizeCompiler(&handle);
  EXPECT_EQ(handle, 0U);

  // The finalised handle can be initialised again, and the option text does not affect the result.
  EXPECT_EQ(ciParseOptionAndInitializeCompiler(&handle, "-O2 --anything", 7), 1);
  EXPECT_EQ(handle, 0xFFFFFFFFFFFFFFFFULL);
}

TEST(CompilerLifecycle, CompileLinkAndPrintDoNothingAndReturnZero) {
  int sentinel = 42;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(ciCompile(nullptr), 0);
  // The sentinel's address stands in for the arguments, so a write through them would change the
  // 42 checked at the end.
  EXPECT_EQ(ciCompile(&sentinel, "source", 6), 0);
  EXPECT_EQ(ciLink(&sentinel, &sentinel), 0);
  EXPECT_EQ(ciPrintInstrBuf(&sentinel, 1, 2, 3), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(sentinel, 42);
}

}  // namespace
