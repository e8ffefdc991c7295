// Placeholder until kernel creation lands: every image is refused.
#include "api/ci_export.h"
#include "tovu_ci_compiler.h"

CI_EXPORT int32_t _ciCreateKernelWithBinary(const void* /*image*/, uint64_t /*size*/,
                                            ciLinkOut** /*linkOut*/) {
  return 0;
}
