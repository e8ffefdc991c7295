#include "attributes/attribute_map.h"
#include "attributes/attribute_scan.h"
#include "tovu_elf/elf_handle.h"

AttributeMap parseELFAttributes(TOVUELF* elf) {
  if (elf == nullptr) return AttributeMap{};
  const TOVUELFSection section = tovuELFGetSection_ci(elf, ".riscv.attributes");
  return scanAttributeSection(absl::MakeConstSpan(section.data, section.size));
}

AttributeMap parseELFAttributes(TOVUELF* elf, yarro_lib::Diagnostic& diagnostic) {
  static_cast<void>(diagnostic);
  return parseELFAttributes(elf);
}
