// Placeholder until the container reader lands: no image loads.
#include "tovu_elf/elf_handle.h"

extern "C" {

TOVUELF* tovuELFLoad_ci(const void* /*image*/, uint64_t /*size*/) { return nullptr; }

void tovuELFFree_ci(TOVUELF* /*elf*/) {}

TOVUELFSection tovuELFGetSection_ci(TOVUELF* /*elf*/, const char* /*name*/) {
  return TOVUELFSection{nullptr, 0};
}

uint64_t tovuELFGetSectionSize_ci(TOVUELF* /*elf*/, const char* /*name*/) { return 0; }
}
