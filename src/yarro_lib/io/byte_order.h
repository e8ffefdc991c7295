// Unsigned integers stored in either byte order, read in place.
#ifndef YARRO_LIB_IO_BYTE_ORDER_H
#define YARRO_LIB_IO_BYTE_ORDER_H

#include <cstdint>
#include <cstring>

namespace yarro_lib::io {

constexpr bool kHostBigEndian = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__;

inline uint8_t byteSwapped(uint8_t value) { return value; }
inline uint16_t byteSwapped(uint16_t value) { return __builtin_bswap16(value); }
inline uint32_t byteSwapped(uint32_t value) { return __builtin_bswap32(value); }
inline uint64_t byteSwapped(uint64_t value) { return __builtin_bswap64(value); }

// The U stored at `at` (sizeof(U) bytes, any alignment), most significant
// byte first when `bigEndian`. Read as one word and swapped when the order
// is not the host's; with the order known when compiled, the choice folds.
template <typename U>
U loadUnsigned(const uint8_t* at, bool bigEndian) {
  U value;
  std::memcpy(&value, at, sizeof value);
  return bigEndian == kHostBigEndian ? value : byteSwapped(value);
}

}  // namespace yarro_lib::io

#endif  // YARRO_LIB_IO_BYTE_ORDER_H
