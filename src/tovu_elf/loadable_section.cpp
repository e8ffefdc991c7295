#include "tovu_elf/loadable_section.h"

#include <new>

#include "tovu_elf/debug_check.h"
#include "tovu_elf/elf_reader.h"

namespace tovu_elf {

tovu_reason::Outcome<ByteSpan> loadableSection(ByteSpan image, std::string_view name) noexcept {
  try {
    ElfReader reader(image);
    const tovu_reason::Outcome<> read = reader.read();
    if (!read.ok()) {
      return read.reason();
    }
    const tovu_reason::Outcome<const SectionEntry*> checked = checkDebugSections(reader, name);
    if (!checked.ok()) {
      return checked.reason();
    }
    return checked.value() == nullptr ? ByteSpan() : ElfReader::contentsOf(*checked.value());
  } catch (...) {
    // The section table is the one allocation, and can throw only
    // std::bad_alloc.
    return tovu_reason::Reason(
        tovu_reason::AllocationFailed{tovu_reason::AllocationFor::kImageLoad, image.size()});
  }
}

}  // namespace tovu_elf
