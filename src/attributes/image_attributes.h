// Attributes of a device image held in the caller's buffer.
#ifndef TOVU_ATTRIBUTES_IMAGE_ATTRIBUTES_H
#define TOVU_ATTRIBUTES_IMAGE_ATTRIBUTES_H

#include <cstddef>

#include "attributes/attribute_summary.h"
#include "reason/reason.h"

namespace tovu_attributes {

// The summary of the image's attribute section, read from the image in
// place, when the load would accept the image (tovu_elf::loadableSection):
// the buffer is only read during the call. Otherwise the reason the load
// refuses the image, or the allocation of a large image's section table
// that failed, the one allocation there is.
tovu_reason::Outcome<AttributeSummary> readImageAttributes(const void* image, size_t size) noexcept;

}  // namespace tovu_attributes

#endif  // TOVU_ATTRIBUTES_IMAGE_ATTRIBUTES_H
