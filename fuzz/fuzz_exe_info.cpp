// Binary version and executable-information flags of arbitrary bytes: both
// queries load the image and scan its attribute section.
#include <cstddef>
#include <cstdint>

#include "fuzz_check.h"
#include "tovu_ci_compiler.h"
#include "tovu_elf/elf_handle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int32_t version = _ciGetBinaryVersion(data, size);
  FUZZ_CHECK(version >= 0 && version <= 2);
  const ciExeInfoFlag flags = _ciGetExeInfo(data, size);

  // Bytes that do not load carry no information: version 0, all-ones word.
  TOVUELF* elf = tovuELFLoad_ci(data, size);
  if (elf == nullptr) {
    FUZZ_CHECK(version == 0 && flags == ~ciExeInfoFlag{0});
  }
  tovuELFFree_ci(elf);
  return 0;
}
