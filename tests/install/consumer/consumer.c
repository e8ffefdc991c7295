/* A host program built against an installed tree only: it includes the
 * public header and links the shared library, then calls a few functions
 * that need no device image. */
#include <stdint.h>
#include <stdio.h>

#include "tovu_ci_compiler.h"

int main(void) {
  ciCompiler compiler = 0;
  if (ciInitializeCompiler(&compiler) != 1 || compiler != UINT64_MAX) {
    fprintf(stderr, "consumer: ciInitializeCompiler\n");
    return 1;
  }
  ciFinalizeCompiler(&compiler);

  const uint32_t u64 = ciGetTySize(CI_TYB_UNSIGNED | CI_TYB_INT64 | CI_TYB_VALUE);
  const uint32_t u8p = ciGetTySize(CI_TYB_UNSIGNED | CI_TYB_INT8 | CI_TYB_POINTER);
  if (u64 != 8 || u8p != 4) {
    fprintf(stderr, "consumer: ciGetTySize gave %u and %u\n", u64, u8p);
    return 1;
  }

  ciCompileOutList* list = ciNewCompileOutList(2);
  if (list == NULL || ciGetCompileOutCount(list) != 2) {
    fprintf(stderr, "consumer: ciNewCompileOutList\n");
    return 1;
  }
  ciFreeCompileOutList(&list);
  printf("consumer: ok\n");
  return list == NULL ? 0 : 1;
}
