// The flat scan of an attribute section's bytes into an AttributeMap.
#ifndef TOVU_ATTRIBUTES_ATTRIBUTE_SCAN_H
#define TOVU_ATTRIBUTES_ATTRIBUTE_SCAN_H

#include <cstdint>

#include "absl/types/span.h"
#include "attributes/attribute_map.h"

// Where a scan that ended before its section did stopped: the item it was
// reading, its tag when that was read, and the part that the end of the
// section cut.
struct AttributeScanStop {
  enum class Cut { kNone, kTag, kValue, kString };
  Cut cut = Cut::kNone;  // kNone: the scan read the whole section
  uint64_t itemOffset = 0;
  uint64_t tag = 0;        // when cut is kValue or kString
  uint64_t cutOffset = 0;  // where the cut part begins
};

// Reads the whole section, first byte to last, as one run of items whose form
// depends on the tag alone: tags 4 and 10 take a string; the stored tags (8, 9,
// 116 to 123) take a ULEB128 value; every other tag a value and then a string.
// Sub-section headers are not recognised and are consumed as items, which is
// what device images are read by. Never reads outside `section`; an item cut
// by the end of the section ends the scan and stores nothing, and when `stop`
// is not null, where that was goes into it.
AttributeMap scanAttributeSection(absl::Span<const uint8_t> section,
                                  AttributeScanStop* stop = nullptr);

#endif  // TOVU_ATTRIBUTES_ATTRIBUTE_SCAN_H
