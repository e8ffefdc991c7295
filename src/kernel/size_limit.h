// The limit every size of a kernel meets: the link-out and binary records
// state their sizes in 32-bit fields, so a kernel whose image, section,
// local block or reservation would need more is refused rather than stated
// wrapped.
#ifndef TOVU_KERNEL_SIZE_LIMIT_H
#define TOVU_KERNEL_SIZE_LIMIT_H

#include <cstdint>
#include <limits>

namespace tovu_kernel {

constexpr uint64_t kLargestSize = std::numeric_limits<uint32_t>::max();

}  // namespace tovu_kernel

#endif  // TOVU_KERNEL_SIZE_LIMIT_H
