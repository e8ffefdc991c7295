// The shared library's own translation unit. Its code is all in the core
// static library, linked whole; this unit only checks at build time that the
// record layouts the host relies on hold on this target.
#include <cstddef>

#include "tovu_ci_compiler.h"

static_assert(sizeof(void*) == 8, "the record layouts are those of a 64-bit target");
static_assert(sizeof(ciLinkOut) == 64 && offsetof(ciLinkOut, compileOutList) == 40);
static_assert(sizeof(ciLinkOutBinary) == 56 && offsetof(ciLinkOutBinary, instrBufSize) == 48);
static_assert(sizeof(ciLinkOutInfo) == 112 && offsetof(ciLinkOutInfo, reserved4) == 56);
static_assert(sizeof(ciFuncOutInfo) == 32 && offsetof(ciFuncOutInfo, argTypes) == 24);
static_assert(sizeof(ciCompileOut) == 16 && sizeof(ciFuncOutList) == 16 && sizeof(ciFuncOut) == 16);
