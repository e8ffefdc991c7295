#include "attributes/image_attributes.h"

#include "tovu_elf/elf_handle.h"

namespace tovu_attributes {

// The image is freed before this returns, so it can be built over the
// caller's bytes instead of a copy of them.
tovu_reason::Outcome<AttributeMap> readImageAttributes(const void* image, size_t size) noexcept {
  const tovu_reason::Outcome<tovu_elf::ImageHandle> elf = tovu_elf::openHandle(image, size, false);
  if (!elf.ok()) return elf.reason();
  try {
    return parseELFAttributes(elf.value().get());
  } catch (...) {
    // The map allocates with exceptions, and can throw only std::bad_alloc.
    return tovu_reason::Reason(
        tovu_reason::AllocationFailed{tovu_reason::AllocationFor::kAttributeMap, 0});
  }
}

}  // namespace tovu_attributes
