#include "yarro_lib/refusal.h"

#include <cinttypes>
#include <cstdio>

namespace yarro_lib {

std::string hex(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%" PRIx64, value);
  return text;
}

}  // namespace yarro_lib
