// Attributes of a device image held in the caller's buffer.
#ifndef TOVU_ATTRIBUTES_IMAGE_ATTRIBUTES_H
#define TOVU_ATTRIBUTES_IMAGE_ATTRIBUTES_H

#include <cstddef>

#include "attributes/attribute_map.h"
#include "reason/reason.h"

// Loads the image, reads its attribute map and frees the image again; the
// buffer is only read during the call. The reason when the image does not
// load. May throw std::bad_alloc; the image is freed in any case.
tovu_reason::Outcome<AttributeMap> readImageAttributes(const void* image, size_t size);

#endif  // TOVU_ATTRIBUTES_IMAGE_ATTRIBUTES_H
