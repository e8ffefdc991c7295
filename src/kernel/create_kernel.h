// Kernel creation with the reason of a refusal, for callers inside the
// project that show it (the inspector, the tests).
#ifndef TOVU_KERNEL_CREATE_KERNEL_H
#define TOVU_KERNEL_CREATE_KERNEL_H

#include <cstdint>

#include "tovu_ci_compiler.h"
#include "yarro_lib/diagnostic.h"

namespace tovu_kernel {

// _ciCreateKernelWithBinary, and on a refusal the reason in `diagnostic`:
// the image load's, or the kernel step's. A refused stack-size text goes
// into the diagnostic instead of onto standard error. A note (the attribute
// scan stopped early) may be set on success.
int32_t createKernelWithBinary(const void* image, uint64_t size, ciLinkOut** linkOut,
                               yarro_lib::Diagnostic& diagnostic) noexcept;

}  // namespace tovu_kernel

#endif  // TOVU_KERNEL_CREATE_KERNEL_H
