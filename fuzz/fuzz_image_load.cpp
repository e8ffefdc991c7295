// Device image load through the internal C handle, then every section lookup
// the library makes. Loading decodes every debug section the image carries,
// so malformed debug contents are exercised by the load itself.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "fuzz_check.h"
#include "section_names.h"
#include "tovu_elf/elf_handle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TOVUELF* elf = tovuELFLoad_ci(data, size);
  if (elf == nullptr) {
    return 0;
  }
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
  }
  tovuELFFree_ci(elf);
  return 0;
}
