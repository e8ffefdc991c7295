#include "attributes/attribute_scan.h"

#include <optional>

#include "attributes/attribute_tags.h"
#include "yarro_lib/io/mem_reader.h"

namespace tovu_attributes {
namespace {

// ULEB128 over raw pointers: the number at `p`, with MemReader's rules, and
// in *n the bytes it takes. `end` is the first byte that must not be read
// (null: no bound but the ten bytes an encoding has at most). `error` is set
// only when `end` cuts the encoding; the value is then 0 and *n counts the
// bytes up to `end`. The scan reads through its MemReader directly.
[[maybe_unused]] uint64_t decodeULEB128(const uint8_t* p, unsigned* n, const uint8_t* end,
                                        const char** error) {
  yarro_lib::io::MemReader reader(p, end == nullptr ? yarro_lib::io::MemReader::kULEB128MaxBytes
                                                    : static_cast<uint64_t>(end - p));
  const std::optional<uint64_t> value = reader.readULEB128();
  if (n != nullptr) *n = static_cast<unsigned>(reader.cursor - p);
  if (!value && error != nullptr) *error = "ULEB128 number runs past the end of the section";
  return value.value_or(0);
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
  ItemScan(absl::Span<const uint8_t> section, uint64_t headerSize)
      : reader_(section.data(), section.size()), section_(section), headerSize_(headerSize) {}

  // `store` takes each stored value: store.add(tag, value).
  template <typename Store>
  std::optional<tovu_reason::Reason> scanAll(Store& store) {
    while (reader_.remaining != 0) {
      if (!scan(store)) {
        return tovu_reason::Reason(tovu_reason::AttributeScanStoppedEarly{
            cut_, itemOffset_, tag_, cutOffset_, section_.size(), headerSize_});
      }
    }
    return std::nullopt;
  }

 private:
  // One item; false when the section ends inside it. Each part's offset is
  // taken before it is read, since a cut read leaves the reader at the end.
  template <typename Store>
  bool scan(Store& store) {
    itemOffset_ = offset();
    tag_ = 0;
    const std::optional<uint64_t> tag = reader_.readULEB128();
    if (!tag) return cut(AttributeCut::kTag, itemOffset_);
    tag_ = *tag;
    const ItemForm form = itemFormOf(*tag);
    if (form == ItemForm::kString) return skipString();
    const uint64_t valueOffset = offset();
    const std::optional<uint64_t> value = reader_.readULEB128();
    if (!value) return cut(AttributeCut::kValue, valueOffset);
    if (form == ItemForm::kStoredValue) {
      store.add(*tag, *value);
      return true;
    }
    return skipString();
  }

  // Passes over the bytes up to and including the next zero byte.
  bool skipString() {
    const uint64_t stringOffset = offset();
    return reader_.readZeroTerminated() ? true : cut(AttributeCut::kString, stringOffset);
  }

  // The part cut and where it begins, for the note.
  bool cut(AttributeCut part, uint64_t partOffset) {
    cut_ = part;
    cutOffset_ = partOffset;
    return false;
  }

  uint64_t offset() const { return static_cast<uint64_t>(reader_.cursor - section_.data()); }

  yarro_lib::io::MemReader reader_;
  absl::Span<const uint8_t> section_;
  uint64_t headerSize_;
  uint64_t itemOffset_ = 0;
  uint64_t tag_ = 0;
  AttributeCut cut_ = AttributeCut::kTag;
  uint64_t cutOffset_ = 0;
};

// The map as a store of the scan: each value appended to its tag's list.
struct MapStore {
  AttributeMap& attributes;
  void add(uint64_t tag, uint64_t value) { attributes[tag].push_back(value); }
};

// Ten tags at most are stored. Allowed sixteen per bucket, the map keeps
// them in the one bucket it starts with and allocates no bucket array: an
// empty map would otherwise grow to about a dozen buckets on its first
// insertion, for the two or three lookups that a consumer then makes.
constexpr float kTagsPerBucket = 16;

}  // namespace

AttributeScan scanAttributeSection(absl::Span<const uint8_t> section, uint64_t headerSize) {
  AttributeScan scanned;
  if (section.data() == nullptr) return scanned;
  scanned.attributes.max_load_factor(kTagsPerBucket);
  MapStore store{scanned.attributes};
  scanned.note = ItemScan(section, headerSize).scanAll(store);
  return scanned;
}

AttributeSummary summarizeAttributeSection(absl::Span<const uint8_t> section) {
  AttributeSummary summary;
  if (section.data() != nullptr) {
    static_cast<void>(ItemScan(section, section.size()).scanAll(summary));
  }
  return summary;
}

}  // namespace tovu_attributes
