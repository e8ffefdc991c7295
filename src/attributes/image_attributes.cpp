#include "attributes/image_attributes.h"

#include "attributes/attribute_scan.h"
#include "attributes/attribute_section.h"
#include "tovu_elf/loadable_section.h"

namespace tovu_attributes {

// The answers need the load's verdict and the attribute section's values,
// not an image object: the image is read in place, its debug sections
// checked and not decoded, and the values folded as the scan meets them.
tovu_reason::Outcome<AttributeSummary> readImageAttributes(const void* image,
                                                           size_t size) noexcept {
  const tovu_reason::Outcome<tovu_elf::ByteSpan> section = tovu_elf::loadableSection(
      tovu_elf::ByteSpan(static_cast<const uint8_t*>(image), size), kAttributeSectionName);
  if (!section.ok()) return section.reason();
  return summarizeAttributeSection(section.value());
}

}  // namespace tovu_attributes
