#include "tovu_elf/loadable_section.h"

#include <new>

#include "tovu_elf/debug_check.h"
#include "tovu_elf/elf_reader.h"

namespace tovu_elf {

namespace {

// Entries of 32 bytes: 2 KiB of stack, more than kernel images have.
constexpr size_t kTableRoom = 64;

}  // namespace

tovu_reason::Outcome<ByteSpan> loadableSection(ByteSpan image, std::string_view name) noexcept {
  try {
    // The table of an image of up to kTableRoom sections lives here.
    TableBlock<SectionEntry, kTableRoom> block;
    ElfReader reader(image, block.room());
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
    // The section table of a larger image is the one allocation, and can
    // throw only std::bad_alloc.
    return tovu_reason::Reason(
        tovu_reason::AllocationFailed{tovu_reason::AllocationFor::kImageLoad, image.size()});
  }
}

}  // namespace tovu_elf
