// The flat scan of an attribute section's bytes into an AttributeMap.
#ifndef TOVU_ATTRIBUTES_ATTRIBUTE_SCAN_H
#define TOVU_ATTRIBUTES_ATTRIBUTE_SCAN_H

#include <cstdint>
#include <optional>

#include "absl/types/span.h"
#include "attributes/attribute_map.h"
#include "attributes/attribute_summary.h"
#include "reason/reason.h"

namespace tovu_attributes {

using AttributeCut = tovu_reason::AttributeCut;

// The map, and a note when the scan stopped before the end of the section.
struct AttributeScan {
  AttributeMap attributes;
  std::optional<tovu_reason::Reason> note;
};

// Reads the whole section, first byte to last, as one run of items whose form
// depends on the tag alone: tags 4 and 10 take a string; the stored tags (8, 9,
// 116 to 123) take a ULEB128 value; every other tag a value and then a string.
// Sub-section headers are not recognised and are consumed as items, which is
// what device images are read by. Never reads outside `section`; an item cut
// by the end of the section ends the scan and stores nothing, and the note
// says where that was, beside `headerSize`, the section's sh_size (the end
// of the image may cut the section's bytes before it).
AttributeScan scanAttributeSection(absl::Span<const uint8_t> section, uint64_t headerSize);
// The scan of bytes that are the whole section.
inline AttributeScan scanAttributeSection(absl::Span<const uint8_t> section) {
  return scanAttributeSection(section, section.size());
}

// The same scan, its values folded into a summary (attribute_summary.h) as
// they come rather than kept: what the two queries read, with no allocation.
AttributeSummary summarizeAttributeSection(absl::Span<const uint8_t> section);

// scanAttributeSection over ".riscv.attributes" of a loaded image; an empty
// map when the section is absent.
AttributeScan scanELFAttributes(TOVUELF* elf);

}  // namespace tovu_attributes

#endif  // TOVU_ATTRIBUTES_ATTRIBUTE_SCAN_H
