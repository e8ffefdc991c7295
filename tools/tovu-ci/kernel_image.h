// Kernel creation from a device image through the exported interface, and
// the report of what the host sees of the kernel.
#ifndef TOVU_TOOL_KERNEL_IMAGE_H
#define TOVU_TOOL_KERNEL_IMAGE_H

#include <cstdint>
#include <memory>
#include <vector>

#include "report.h"
#include "tovu_ci_compiler.h"

namespace tovu_tool {

struct LinkOutRelease {
  void operator()(ciLinkOut* linkOut) const { ciFreeLinkOut(&linkOut); }
};
using LinkOutHandle = std::unique_ptr<ciLinkOut, LinkOutRelease>;

enum class ImageVerdict {
  kKernel,       // kernel creation succeeded
  kNotLoadable,  // kernel creation failed and the library read nothing from the image
  kRefused,      // the library reads the image's attributes, but creates no kernel from it
};

struct KernelCreation {
  ImageVerdict verdict = ImageVerdict::kNotLoadable;
  LinkOutHandle linkOut;  // set for kKernel only
};

// The interface has no function that only loads an image. When kernel
// creation fails, a flag word other than all ones from _ciGetExeInfo shows
// that the library did load the image (it read its attributes), so the
// kernel was refused; all ones means it could not load the image or the
// image carries no attributes, and either way it is not a device image the
// library can use.
KernelCreation createKernel(const std::vector<uint8_t>& image);

// Everything `info` shows of a created kernel. The image is asked again for
// its binary version and flag word, as a host would.
KernelReport describeKernel(const ciLinkOut& linkOut, const std::vector<uint8_t>& image);

}  // namespace tovu_tool

#endif
