// Attributes of a device image held in the caller's buffer.
#ifndef TOVU_ATTRIBUTES_IMAGE_ATTRIBUTES_H
#define TOVU_ATTRIBUTES_IMAGE_ATTRIBUTES_H

#include <cstddef>

#include "attributes/attribute_map.h"
#include "reason/reason.h"

namespace tovu_attributes {

// Loads the image, reads its attribute map and frees the image again; the
// buffer is only read during the call. The reason when the image does not
// load, or the map's allocation that failed.
tovu_reason::Outcome<AttributeMap> readImageAttributes(const void* image, size_t size) noexcept;

}  // namespace tovu_attributes

#endif  // TOVU_ATTRIBUTES_IMAGE_ATTRIBUTES_H
