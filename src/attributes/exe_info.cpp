// Placeholder until the attribute reader lands: no image carries attributes.
#include "api/ci_export.h"
#include "tovu_ci_compiler.h"

CI_EXPORT int32_t _ciGetBinaryVersion(const void* /*image*/, size_t /*size*/) { return 0; }

CI_EXPORT ciExeInfoFlag _ciGetExeInfo(const void* /*image*/, size_t /*size*/) {
  return ~ciExeInfoFlag{0};
}

CI_EXPORT void _ciPrintExeInfo(ciExeInfoFlag /*flags*/) {}
