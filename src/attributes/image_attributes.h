// Attributes of a device image held in the caller's buffer.
#ifndef TOVU_ATTRIBUTES_IMAGE_ATTRIBUTES_H
#define TOVU_ATTRIBUTES_IMAGE_ATTRIBUTES_H

#include <cstddef>

#include "attributes/attribute_map.h"
#include "reason/reason.h"

namespace tovu_attributes {

// Reads the image's attribute map, from the image in place, when the load
// would accept it (tovu_elf::loadableSection): the buffer is only read
// during the call. The reason the load refuses the image, or the allocation
// that failed.
tovu_reason::Outcome<AttributeMap> readImageAttributes(const void* image, size_t size) noexcept;

}  // namespace tovu_attributes

#endif  // TOVU_ATTRIBUTES_IMAGE_ATTRIBUTES_H
