// Kernel creation with the reason of a refusal: the core that
// _ciCreateKernelWithBinary is the thin end of.
#ifndef TOVU_KERNEL_CREATE_KERNEL_H
#define TOVU_KERNEL_CREATE_KERNEL_H

#include <cstdint>
#include <memory>

#include "reason/reason.h"
#include "tovu_ci_compiler.h"

namespace tovu_kernel {

struct LinkOutRelease {
  void operator()(ciLinkOut* linkOut) const { ciFreeLinkOut(&linkOut); }
};
using LinkOutOwner = std::unique_ptr<ciLinkOut, LinkOutRelease>;

// A kernel, and the notes of what its steps accepted although the image
// lacks it: the container's losses, an attribute scan that stopped early,
// a copied section with fewer bytes in the file than its sh_size.
struct CreatedKernel {
  LinkOutOwner linkOut;
  tovu_reason::Notes notes;
};

// The kernel of `image`, or the reason it is refused: the image load's or
// the kernel step's. Writes nothing; the host's call writes the line of a
// refused stack-size text from the reason.
tovu_reason::Outcome<CreatedKernel> createKernel(const void* image, uint64_t size) noexcept;

}  // namespace tovu_kernel

#endif  // TOVU_KERNEL_CREATE_KERNEL_H
