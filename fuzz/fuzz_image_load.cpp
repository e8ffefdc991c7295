// Device image load through the internal C handle, then every section lookup
// the library makes. Loading decodes every debug section the image carries,
// so malformed debug contents are exercised by the load itself. The load over
// the caller's bytes (no copy) must give the same image, and the load that
// gives a reason must decide the same and name a rule whenever it refuses.
// The queries' reading, which checks the debug sections without decoding
// them, must decide as the load does, with the same reason.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>

#include "fuzz_check.h"
#include "reason_text/reason_text.h"
#include "section_names.h"
#include "tovu_elf/elf.h"
#include "tovu_elf/elf_handle.h"
#include "tovu_elf/loadable_section.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TOVUELF* elf = tovuELFLoad_ci(data, size);
  tovu_reason::Outcome<tovu_elf::ImageHandle> borrowedLoad =
      tovu_elf::openHandle(data, size, false);
  FUZZ_CHECK((elf == nullptr) == !borrowedLoad.ok());
  const tovu_reason::Outcome<tovu_elf::ELF> opened =
      tovu_elf::ELF::openBorrowed(tovu_elf::ByteSpan(data, size));
  FUZZ_CHECK(opened.ok() == (elf != nullptr));
  FUZZ_CHECK(opened.ok() ||
             (opened.reason().code() != tovu_reason::Code::kAllocationFailed &&
              !tovu_reason::reasonText(opened.reason(), absl::MakeConstSpan(data, size)).empty()));
  const tovu_reason::Outcome<tovu_elf::ByteSpan> read =
      tovu_elf::loadableSection(tovu_elf::ByteSpan(data, size), ".riscv.attributes");
  FUZZ_CHECK(read.ok() == opened.ok());
  FUZZ_CHECK(read.ok() ||
             tovu_reason::reasonText(read.reason(), absl::MakeConstSpan(data, size)) ==
                 tovu_reason::reasonText(opened.reason(), absl::MakeConstSpan(data, size)));
  if (elf == nullptr) {
    return 0;
  }
  FUZZ_CHECK(read.value() == opened.value().getSection(".riscv.attributes"));
  TOVUELF* borrowed = borrowedLoad.value().get();
  for (const char* name : tovu_fuzz::kSectionNames) {
    const TOVUELFSection section = tovuELFGetSection_ci(elf, name);
    const uint64_t headerSize = tovuELFGetSectionSize_ci(elf, name);
    // A view is empty exactly when it has no bytes, and never holds more
    // than the header states or than the image could.
    FUZZ_CHECK((section.data == nullptr) == (section.size == 0));
    FUZZ_CHECK(section.size <= headerSize);
    FUZZ_CHECK(section.size <= size);
    // The view points into the handle's own copy, not into the input.
    const std::less<const uint8_t*> before;
    FUZZ_CHECK(section.data == nullptr || before(section.data, data) ||
               !before(section.data, data + size));
    tovu_fuzz::touchBytes(section.data, section.size);

    // Over the caller's bytes the view lies inside them.
    const TOVUELFSection inPlace = tovuELFGetSection_ci(borrowed, name);
    FUZZ_CHECK(inPlace.size == section.size);
    FUZZ_CHECK(inPlace.data == nullptr ||
               (!before(inPlace.data, data) &&
                inPlace.size <= size - static_cast<size_t>(inPlace.data - data)));
    FUZZ_CHECK(section.size == 0 || std::memcmp(inPlace.data, section.data, section.size) == 0);
    FUZZ_CHECK(tovuELFGetSectionSize_ci(borrowed, name) == headerSize);
  }
  tovuELFFree_ci(elf);
  return 0;
}
