#include "attributes/image_attributes.h"

#include <memory>

#include "tovu_elf/elf_handle.h"

namespace {

struct ImageFree {
  void operator()(TOVUELF* elf) const { tovuELFFree_ci(elf); }
};

}  // namespace

// The image is freed before this returns, so it can be built over the
// caller's bytes instead of a copy of them.
std::optional<AttributeMap> readImageAttributes(const void* image, size_t size) {
  const std::unique_ptr<TOVUELF, ImageFree> elf(tovuELFLoadBorrowed_ci(image, size));
  if (elf == nullptr) return std::nullopt;
  return parseELFAttributes(elf.get());
}
