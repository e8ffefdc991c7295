// Kernel creation with the reason of a refusal: the core that
// _ciCreateKernelWithBinary is the thin end of.
#ifndef TOVU_KERNEL_CREATE_KERNEL_H
#define TOVU_KERNEL_CREATE_KERNEL_H

#include <cstdint>
#include <memory>
#include <optional>

#include "reason/reason.h"
#include "tovu_ci_compiler.h"

namespace tovu_kernel {

struct LinkOutRelease {
  void operator()(ciLinkOut* linkOut) const { ciFreeLinkOut(&linkOut); }
};
using LinkOutOwner = std::unique_ptr<ciLinkOut, LinkOutRelease>;

// A kernel, and a note when its attribute scan stopped early.
struct CreatedKernel {
  LinkOutOwner linkOut;
  std::optional<tovu_reason::Reason> note;
};

// The kernel of `image`, or the reason it is refused: the image load's or
// the kernel step's. Writes nothing; the host's call writes the line of a
// refused stack-size text from the reason.
tovu_reason::Outcome<CreatedKernel> createKernel(const void* image, uint64_t size) noexcept;

}  // namespace tovu_kernel

#endif  // TOVU_KERNEL_CREATE_KERNEL_H
