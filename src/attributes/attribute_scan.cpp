#include "attributes/attribute_scan.h"

#include "attributes/attribute_tags.h"

#include "yarro_lib/io/mem_reader.h"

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
  namespace t = attribute_tag;
  if (tag == t::kStringA || tag == t::kStringB) return ItemForm::kString;
  if (tag == t::kStoredA || tag == t::kStoredB || (tag >= t::kFirstDevice && tag <= t::kLastDevice))
    return ItemForm::kStoredValue;
  return ItemForm::kValueThenString;
}

// Reads the items through the reader, which never goes past the section's
// end, until one is cut or the section ends; then the note of the cut.
class ItemScan {
 public:
  explicit ItemScan(absl::Span<const uint8_t> section)
      : reader_(section.data(), section.size()), section_(section) {}

  std::optional<tovu_reason::Reason> scanAll(AttributeMap& attributes) {
    while (reader_.remaining != 0) {
      if (!scan(attributes)) {
        return tovu_reason::Reason(tovu_reason::Code::kAttributeScanStoppedEarly, cut_, itemOffset_,
                                   tag_, cutOffset_, section_.size());
      }
    }
    return std::nullopt;
  }

 private:
  // One item; false when the section ends inside it.
  bool scan(AttributeMap& attributes) {
    itemOffset_ = offset();
    tag_ = 0;
    uint64_t tag = 0;
    if (!readULEB128(&tag)) return cut(AttributeCut::kTag);
    tag_ = tag;
    const ItemForm form = itemFormOf(tag);
    if (form == ItemForm::kString) return skipString();
    uint64_t value = 0;
    if (!readULEB128(&value)) return cut(AttributeCut::kValue);
    if (form == ItemForm::kStoredValue) {
      attributes[tag].push_back(value);
      return true;
    }
    return skipString();
  }

  bool readULEB128(uint64_t* value) {
    const char* error = nullptr;
    unsigned length = 0;
    *value = decodeULEB128(reader_.cursor, &length, reader_.cursor + reader_.remaining, &error);
    if (error != nullptr) return false;
    reader_.skip(length);
    return true;
  }

  // Passes over the bytes up to and including the next zero byte.
  bool skipString() {
    const uint64_t length = reader_.find(0);
    if (length == reader_.remaining) return cut(AttributeCut::kString);
    reader_.skip(length + 1);
    return true;
  }

  // Where the part cut begins, for the note.
  bool cut(AttributeCut part) {
    cut_ = part;
    cutOffset_ = offset();
    return false;
  }

  uint64_t offset() const { return static_cast<uint64_t>(reader_.cursor - section_.data()); }

  yarro_lib::io::MemReader reader_;
  absl::Span<const uint8_t> section_;
  uint64_t itemOffset_ = 0;
  uint64_t tag_ = 0;
  AttributeCut cut_ = AttributeCut::kTag;
  uint64_t cutOffset_ = 0;
};

// Ten tags at most are stored. Allowed sixteen per bucket, the map keeps
// them in the one bucket it starts with and allocates no bucket array: an
// empty map would otherwise grow to about a dozen buckets on its first
// insertion, for the two or three lookups that a consumer then makes.
constexpr float kTagsPerBucket = 16;

}  // namespace

AttributeScan scanAttributeSection(absl::Span<const uint8_t> section) {
  AttributeScan scanned;
  if (section.data() == nullptr) return scanned;
  scanned.attributes.max_load_factor(kTagsPerBucket);
  scanned.note = ItemScan(section).scanAll(scanned.attributes);
  return scanned;
}
