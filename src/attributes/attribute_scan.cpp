#include "attributes/attribute_scan.h"

#include <cstring>

namespace {

// Unsigned LEB128 as DWARF writes it. `end` is the first byte that must not be
// read (null: no bound). A 64-bit number fits in ten bytes, the tenth carrying
// only bit 63; a longer or wider encoding decodes to 0 without an error:
//   - a tenth byte with any of the bits 0x7E set is not counted (*n = 9), so
//     the caller goes on at that byte;
//   - a tenth byte with the continuation bit is counted (*n = 10) and no
//     eleventh byte is read.
// `error` is set only when `end` cuts the encoding; the value is then 0 and
// *n counts the bytes read.
uint64_t decodeULEB128(const uint8_t* p, unsigned* n, const uint8_t* end, const char** error) {
  constexpr unsigned kMaxBytes = 10;
  constexpr unsigned kLastByte = kMaxBytes - 1;
  uint64_t value = 0;
  unsigned count = 0;
  for (;;) {
    if (p + count == end) {
      if (error != nullptr) *error = "ULEB128 number runs past the end of the section";
      value = 0;
      break;
    }
    const uint8_t byte = p[count];
    if (count == kLastByte) {
      if ((byte & 0x7E) != 0) {
        value = 0;
        break;
      }
      ++count;
      value = (byte & 0x80) != 0 ? 0 : value | (uint64_t{byte} << 63);
      break;
    }
    value |= uint64_t{static_cast<uint8_t>(byte & 0x7F)} << (7 * count);
    ++count;
    if ((byte & 0x80) == 0) break;
  }
  if (n != nullptr) *n = count;
  return value;
}

enum class ItemForm { kString, kStoredValue, kValueThenString };

ItemForm itemFormOf(uint64_t tag) {
  if (tag == 4 || tag == 10) return ItemForm::kString;
  if (tag == 8 || tag == 9 || (tag >= 116 && tag <= 123)) return ItemForm::kStoredValue;
  return ItemForm::kValueThenString;
}

// Position in the section; every read stays below the section's end and
// reports whether the item it reads was complete.
class SectionCursor {
 public:
  explicit SectionCursor(absl::Span<const uint8_t> section) : section_(section) {}

  bool atEnd() const { return offset_ >= section_.size(); }

  bool readULEB128(uint64_t* value) {
    const uint8_t* end = section_.data() + section_.size();
    const char* error = nullptr;
    unsigned length = 0;
    *value = decodeULEB128(section_.data() + offset_, &length, end, &error);
    if (error != nullptr) return false;
    offset_ += length;
    return true;
  }

  // Passes over the bytes up to and including the next zero byte.
  bool skipString() {
    const size_t remaining = section_.size() - offset_;
    const void* zero = std::memchr(section_.data() + offset_, 0, remaining);
    if (zero == nullptr) return false;
    offset_ = static_cast<size_t>(static_cast<const uint8_t*>(zero) - section_.data()) + 1;
    return true;
  }

 private:
  absl::Span<const uint8_t> section_;
  size_t offset_ = 0;
};

// Reads one item; false when the section ends inside it.
bool scanItem(SectionCursor& cursor, AttributeMap& attributes) {
  uint64_t tag = 0;
  if (!cursor.readULEB128(&tag)) return false;
  const ItemForm form = itemFormOf(tag);
  if (form == ItemForm::kString) return cursor.skipString();
  uint64_t value = 0;
  if (!cursor.readULEB128(&value)) return false;
  if (form == ItemForm::kStoredValue) {
    attributes[tag].push_back(value);
    return true;
  }
  return cursor.skipString();
}

}  // namespace

AttributeMap scanAttributeSection(absl::Span<const uint8_t> section) {
  AttributeMap attributes;
  if (section.data() == nullptr) return attributes;
  SectionCursor cursor(section);
  while (!cursor.atEnd()) {
    if (!scanItem(cursor, attributes)) break;
  }
  return attributes;
}
