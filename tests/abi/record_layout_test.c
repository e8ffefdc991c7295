/* Record layouts of the public header as a C host sees them on a 64-bit
 * target with natural alignment. */
#include <stddef.h>
#include <stdio.h>

#include "tovu_ci_compiler.h"

/* Mismatches seen so far; main derives the exit status from it. */
static int failures;

/* Prints and counts a mismatch but does not stop, so one run lists every field that moved. */
static void expectEq(const char* what, size_t actual, size_t expected) {
  if (actual != expected) {
    printf("FAIL: %s is %zu, expected %zu\n", what, actual, expected);
    ++failures;
  }
}

/* #T and #f turn the arguments into text, so a failure names the type and field as written in the
   call. */
#define SIZE(T, n) expectEq("sizeof(" #T ")", sizeof(T), n)
#define OFFSET(T, f, n) expectEq("offsetof(" #T ", " #f ")", offsetof(T, f), n)

int main(void) {
  SIZE(ciCompileOutList, 16);
  OFFSET(ciCompileOutList, compileOuts, 8);
  SIZE(ciCompileOut, 16);
  OFFSET(ciCompileOut, funcList, 8);
  SIZE(ciFuncOutList, 16);
  OFFSET(ciFuncOutList, funcs, 8);
  SIZE(ciFuncOut, 16);
  OFFSET(ciFuncOut, argTypes, 8);

  SIZE(ciCompileOutInfo, 72);
  OFFSET(ciCompileOutInfo, funcs, 8);
  OFFSET(ciCompileOutInfo, reserved0, 16);
  OFFSET(ciCompileOutInfo, reserved1, 24);
  /* With reserved1 at 24 and reserved6 at 64, there is room for six 8-byte slots: 24 + 5 * 8 = 64,
     and 64 + 8 gives the size of 72. */
  OFFSET(ciCompileOutInfo, reserved6, 64);
  SIZE(ciFuncOutInfo, 32);
  OFFSET(ciFuncOutInfo, reserved0, 8);
  OFFSET(ciFuncOutInfo, reserved1, 16);
  OFFSET(ciFuncOutInfo, argCount, 20);
  OFFSET(ciFuncOutInfo, argTypes, 24);
  SIZE(ciArgOutInfo, 40);
  OFFSET(ciArgOutInfo, type, 16);

  SIZE(ciLinkOut, 64);
  OFFSET(ciLinkOut, instrBuf, 8);
  OFFSET(ciLinkOut, vpuStackSize, 16);
  OFFSET(ciLinkOut, localMemSize, 20);
  OFFSET(ciLinkOut, vcuStackSize, 24);
  OFFSET(ciLinkOut, spuStackSize, 28);
  OFFSET(ciLinkOut, asyncCopy, 32);
  /* A pointer needs 8-byte alignment, so this one starts at 40, the next multiple of eight after
     asyncCopy at 32. */
  OFFSET(ciLinkOut, compileOutList, 40);
  OFFSET(ciLinkOut, binary, 48);
  OFFSET(ciLinkOut, reserved, 56);

  SIZE(ciLinkOutBinary, 56);
  OFFSET(ciLinkOutBinary, constPool, 8);
  OFFSET(ciLinkOutBinary, local, 16);
  OFFSET(ciLinkOutBinary, instrBuf, 24);
  OFFSET(ciLinkOutBinary, elfSize, 32);
  OFFSET(ciLinkOutBinary, constPoolSize, 36);
  OFFSET(ciLinkOutBinary, localSize, 40);
  /* The field at 44 fills the gap after the sizes at 32, 36 and 40, so that instrBufSize starts on
     a multiple of eight. */
  OFFSET(ciLinkOutBinary, reserved, 44);
  OFFSET(ciLinkOutBinary, instrBufSize, 48);

  SIZE(ciBuffer, 16);
  OFFSET(ciBuffer, size, 8);

  SIZE(ciLinkOutInfo, 112);
  OFFSET(ciLinkOutInfo, reserved0, 8);
  OFFSET(ciLinkOutInfo, reserved3, 32);
  OFFSET(ciLinkOutInfo, vpuStackSize, 36);
  /* Only the ends of this run are checked: from 36 to 52 are 16 bytes, which is vpuStackSize and
     three more 4-byte fields. */
  OFFSET(ciLinkOutInfo, asyncCopy, 52);
  OFFSET(ciLinkOutInfo, reserved4, 56);
  OFFSET(ciLinkOutInfo, reserved5, 64);
  OFFSET(ciLinkOutInfo, reserved7, 80);
  OFFSET(ciLinkOutInfo, reserved8, 88);
  OFFSET(ciLinkOutInfo, reserved10, 104);

  SIZE(ciExeInfoFlag, 8);
  SIZE(ciCompiler, 8);

  if (failures == 0) {
    printf("record layouts: 1 passed, 0 failed\n");
  }
  /* The exit status is what tells a test runner the result; the summary line above is printed only
     on success. */
  return failures == 0 ? 0 : 1;
}
