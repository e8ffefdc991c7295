// What the binary version and the flag word are made of, folded from an
// attribute section's values as they come: the one form both rules read.
#ifndef TOVU_ATTRIBUTES_ATTRIBUTE_SUMMARY_H
#define TOVU_ATTRIBUTES_ATTRIBUTE_SUMMARY_H

#include <algorithm>
#include <cstdint>

#include "attributes/attribute_map.h"
#include "attributes/attribute_tags.h"

namespace tovu_attributes {

// Plain data, with no allocation: which tags are there, the smallest format
// version and the OR of each half of the explicit flag word.
class AttributeSummary {
 public:
  // Tag `tag` is there, with no value or before its values.
  void markPresent(uint64_t tag) {
    any_ = true;
    if (tag >= attribute_tag::kFirstDevice && tag <= attribute_tag::kLastDevice) {
      devicePresent_ |= 1U << (tag - attribute_tag::kFirstDevice);
    }
  }
  // A value the section gives for a stored tag, in section order.
  void add(uint64_t tag, uint64_t value) {
    markPresent(tag);
    if (tag == attribute_tag::kFormatVersion) {
      smallestFormat_ = hasFormat_ ? std::min(smallestFormat_, value) : value;
      hasFormat_ = true;
    } else if (tag == attribute_tag::kFlagsLow) {
      flagsLow_ |= value;
    } else if (tag == attribute_tag::kFlagsHigh) {
      flagsHigh_ |= value;
    }
  }

  // Whether any tag is there.
  bool any() const { return any_; }
  // Whether a tag from 116 to 123 is there; false for every other tag.
  bool has(uint64_t tag) const {
    return tag >= attribute_tag::kFirstDevice && tag <= attribute_tag::kLastDevice &&
           ((devicePresent_ >> (tag - attribute_tag::kFirstDevice)) & 1U) != 0;
  }
  // Whether tag 121 gave a value, and the smallest it gave.
  bool hasFormat() const { return hasFormat_; }
  uint64_t smallestFormat() const { return smallestFormat_; }
  // The OR of every value of tag 122, and of tag 123.
  uint64_t flagsLow() const { return flagsLow_; }
  uint64_t flagsHigh() const { return flagsHigh_; }

 private:
  bool any_ = false;
  unsigned devicePresent_ = 0;  // bit k: tag 116 + k
  bool hasFormat_ = false;
  uint64_t smallestFormat_ = 0;
  uint64_t flagsLow_ = 0;
  uint64_t flagsHigh_ = 0;
};

// The summary of a map: each key is there (with or without values), each
// value added.
inline AttributeSummary summaryOf(const AttributeMap& attributes) {
  AttributeSummary summary;
  for (const auto& [tag, values] : attributes) {
    summary.markPresent(tag);
    for (const uint64_t value : values) summary.add(tag, value);
  }
  return summary;
}

}  // namespace tovu_attributes

#endif  // TOVU_ATTRIBUTES_ATTRIBUTE_SUMMARY_H
