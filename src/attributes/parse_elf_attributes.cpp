#include <string>

#include "attributes/attribute_map.h"
#include "attributes/attribute_scan.h"
#include "tovu_elf/elf_handle.h"
#include "yarro_lib/refusal.h"

namespace {

absl::Span<const uint8_t> attributeSection(TOVUELF* elf) {
  const TOVUELFSection section = tovuELFGetSection_ci(elf, ".riscv.attributes");
  return absl::MakeConstSpan(section.data, section.size);
}

std::string cutText(const AttributeScanStop& stop) {
  using Cut = AttributeScanStop::Cut;
  const std::string tag = "tag " + std::to_string(stop.tag);
  switch (stop.cut) {
    case Cut::kTag:
      return "its ULEB128 tag runs past the end of the section";
    case Cut::kValue:
      return "the ULEB128 value of " + tag + " runs past the end of the section";
    case Cut::kString:
      return "the string of " + tag + " at offset " + yarro_lib::hex(stop.cutOffset) +
             " has no zero byte before the end of the section";
    case Cut::kNone:
      break;
  }
  return "";
}

// "attribute scan stopped at the item at offset 0x12 of the 0x20-byte
// section: ...": where the scan ended, and which part of the item was cut.
std::string stopText(const AttributeScanStop& stop, uint64_t sectionSize) {
  return "attribute scan stopped at the item at offset " + yarro_lib::hex(stop.itemOffset) +
         " of the " + yarro_lib::hex(sectionSize) + "-byte section: " + cutText(stop);
}

}  // namespace

AttributeMap parseELFAttributes(TOVUELF* elf) {
  if (elf == nullptr) return AttributeMap{};
  return scanAttributeSection(attributeSection(elf));
}

AttributeMap parseELFAttributes(TOVUELF* elf, yarro_lib::Diagnostic& diagnostic) {
  if (elf == nullptr) return AttributeMap{};
  const absl::Span<const uint8_t> section = attributeSection(elf);
  AttributeScanStop stop;
  AttributeMap attributes = scanAttributeSection(section, &stop);
  if (stop.cut != AttributeScanStop::Cut::kNone) {
    diagnostic.noteCode = yarro_lib::DiagCode::kAttributeScanStoppedEarly;
    diagnostic.note = stopText(stop, section.size());
  }
  return attributes;
}
