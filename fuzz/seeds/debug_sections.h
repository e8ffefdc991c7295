// Well-formed contents of each debug section, written field by field in the
// debug encoding (little-endian integers, length-prefixed and zero-terminated
// strings, counted maps), for the seed corpus.
#ifndef TOVU_FUZZ_SEEDS_DEBUG_SECTIONS_H
#define TOVU_FUZZ_SEEDS_DEBUG_SECTIONS_H

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tovu_fuzz {

using Bytes = std::vector<uint8_t>;

// Appends fields in the debug encoding.
class DebugWriter {
 public:
  DebugWriter& u8(uint8_t value) { return le(value, 1); }
  DebugWriter& u16(uint16_t value) { return le(value, 2); }
  DebugWriter& u32(uint32_t value) { return le(value, 4); }
  DebugWriter& u64(uint64_t value) { return le(value, 8); }
  DebugWriter& str(std::string_view text);   // 8-byte length, then the bytes
  DebugWriter& cstr(std::string_view text);  // the bytes, then a zero byte
  const Bytes& bytes() const { return bytes_; }

 private:
  DebugWriter& le(uint64_t value, unsigned width);
  Bytes bytes_;
};

struct DebugSection {
  std::string name;
  Bytes contents;
};

// One well-formed example of every debug section, in loading order, each
// with a few records (duplicate keys included, which decode as well).
std::vector<DebugSection> sampleDebugSections();

}  // namespace tovu_fuzz

#endif  // TOVU_FUZZ_SEEDS_DEBUG_SECTIONS_H
