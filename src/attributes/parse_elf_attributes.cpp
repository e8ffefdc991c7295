#include <utility>

#include "attributes/attribute_map.h"
#include "attributes/attribute_scan.h"
#include "attributes/attribute_section.h"
#include "tovu_elf/elf_handle.h"

namespace tovu_attributes {

AttributeScan scanELFAttributes(TOVUELF* elf) {
  const TOVUELFSection section = tovuELFGetSection_ci(elf, kAttributeSectionName);
  // The scan ends with the section's bytes in the file, which the end of the
  // image may cut before sh_size; the note states both.
  return scanAttributeSection(absl::MakeConstSpan(section.data, section.size),
                              tovuELFGetSectionSize_ci(elf, kAttributeSectionName));
}

}  // namespace tovu_attributes

AttributeMap parseELFAttributes(TOVUELF* elf) {
  if (elf == nullptr) return AttributeMap{};
  // The map alone: the queries take no note, so they ask for no sh_size.
  const TOVUELFSection section = tovuELFGetSection_ci(elf, tovu_attributes::kAttributeSectionName);
  return std::move(
      tovu_attributes::scanAttributeSection(absl::MakeConstSpan(section.data, section.size))
          .attributes);
}
