// What a host sees differently between two device images: each image read
// as `info` reads it, through the exported functions (the binary version and
// flag word of a kernel from the tool's reading of its image copy, which
// answers as the exported queries do), and the two compared field by field
// in the order `info` shows them.
#ifndef TOVU_TOOL_IMAGE_DIFF_H
#define TOVU_TOOL_IMAGE_DIFF_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "absl/types/span.h"
#include "compare/difference_list.h"

namespace tovu_tool {

// A pair that could not be compared: kernel creation ran short of memory
// on one side or both, which says nothing of the images themselves.
struct MemoryShortage {
  bool oldSide = false;
  bool newSide = false;
  std::string reason;  // "alloc/failed: MESSAGE", of the old side when both are short

  bool any() const { return oldSide || newSide; }
};

// Compares pairs of images, one after another. Both kernels of a pair live
// while it is compared and go with it; the reports and lists it reads of
// each image keep their room for the next pair.
class ImageDiff {
 public:
  ImageDiff();
  ~ImageDiff();
  ImageDiff(const ImageDiff&) = delete;
  ImageDiff& operator=(const ImageDiff&) = delete;

  // Adds the differences, none for images a host cannot tell apart. An
  // image that makes no kernel is compared by its verdict, binary version
  // and flags. When kernel creation runs short of memory on either side,
  // adds nothing and says so. Each image's bytes are looked at only while
  // its side is read (a kernel's image copy holds them after), and
  // `done(isNew)` is called as each side is read, so that the caller may
  // give the bytes' memory back before the other kernel takes its own.
  MemoryShortage diff(absl::Span<const uint8_t> oldImage, absl::Span<const uint8_t> newImage,
                      DifferenceList& out, const std::function<void(bool isNew)>& done = {});

 private:
  struct Views;
  std::unique_ptr<Views> views_;
};

}  // namespace tovu_tool

#endif
