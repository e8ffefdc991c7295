/*
 * Formats a number as unpadded lower-case hex, so 1292 gives "0x50c" and 0 gives "0x0".
 */
#include "yarro_lib/refusal.h"

#include <cinttypes>
#include <cstdio>

namespace yarro_lib {

std::string hex(uint64_t value) {
  char text[24];
  const int length = std::snprintf(text, sizeof text, "0x%" PRIx64, value);
  return std::string(text, length > 0 ? static_cast<size_t>(length) : 0);
}

}  // namespace yarro_lib
