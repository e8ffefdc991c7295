#include <utility>

#include "attributes/attribute_map.h"
#include "attributes/attribute_scan.h"
#include "attributes/attribute_section.h"
#include "tovu_elf/elf_handle.h"

namespace tovu_attributes {

AttributeScan scanELFAttributes(TOVUELF* elf) {
  const TOVUELFSection section = tovuELFGetSection_ci(elf, kAttributeSectionName);
  return scanAttributeSection(absl::MakeConstSpan(section.data, section.size));
}

}  // namespace tovu_attributes

AttributeMap parseELFAttributes(TOVUELF* elf) {
  if (elf == nullptr) return AttributeMap{};
  return std::move(tovu_attributes::scanELFAttributes(elf).attributes);
}
