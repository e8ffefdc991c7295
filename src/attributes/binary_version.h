// The binary format version recorded in an image's attributes.
#ifndef TOVU_ATTRIBUTES_BINARY_VERSION_H
#define TOVU_ATTRIBUTES_BINARY_VERSION_H

#include <cstdint>

#include "attributes/attribute_map.h"
#include "attributes/attribute_summary.h"
#include "reason/reason.h"

namespace tovu_attributes {

// 0 when no tag is there; 1 when tag 121 is absent; otherwise the version
// that the smallest value of tag 121 stands for (1 or 2), or 0 when it is not
// a known one.
int32_t binaryVersionOf(const AttributeSummary& attributes);
// The same for a map.
int32_t binaryVersionOf(const AttributeMap& attributes);

// What _ciGetBinaryVersion answers for an image whose attributes are these,
// as readImageAttributes reads them: 0 when the image does not load.
int32_t binaryVersionOfImage(const tovu_reason::Outcome<AttributeSummary>& attributes);

}  // namespace tovu_attributes

#endif  // TOVU_ATTRIBUTES_BINARY_VERSION_H
