// The attribute tags the library reads, by their role.
#ifndef TOVU_ATTRIBUTES_ATTRIBUTE_TAGS_H
#define TOVU_ATTRIBUTES_ATTRIBUTE_TAGS_H

#include <cstdint>

namespace tovu_attributes::attribute_tag {

// Items of these tags are a string alone.
constexpr uint64_t kStringA = 4;
constexpr uint64_t kStringB = 10;

// The tags whose values are stored: two plain ones, then the device's.
constexpr uint64_t kStoredA = 8;
constexpr uint64_t kStoredB = 9;
constexpr uint64_t kFirstDevice = 116;
constexpr uint64_t kLastDevice = 123;

// Capability markers, whose presence alone counts.
constexpr uint64_t kHasEdma = 116;
constexpr uint64_t kHasHseSetWait = 117;
constexpr uint64_t kHasHseWait = 118;
constexpr uint64_t kHasHseWake = 119;
// The binary format version.
constexpr uint64_t kFormatVersion = 121;
// The low and high halves of an explicit flag word.
constexpr uint64_t kFlagsLow = 122;
constexpr uint64_t kFlagsHigh = 123;

}  // namespace tovu_attributes::attribute_tag

#endif  // TOVU_ATTRIBUTES_ATTRIBUTE_TAGS_H
