// The facts of the attribute scan's note, beside its code, its published
// name and its meaning.
#ifndef TOVU_REASON_ATTRIBUTE_FACTS_H
#define TOVU_REASON_ATTRIBUTE_FACTS_H

#include <cstdint>
#include <string_view>

#include "reason/code.h"

namespace tovu_reason {

// The part of an item that the end of the section cuts.
enum class AttributeCut : uint8_t { kTag, kValue, kString };

struct AttributeScanStoppedEarly {
  static constexpr Code kCode = Code::kAttributeScanStoppedEarly;
  static constexpr Step kStep = Step::kAttributeScan;
  static constexpr std::string_view kName = "attributes/scan-stopped-early";
  static constexpr std::string_view kMeaning =
      "a note: the attribute scan ended before its section did";
  AttributeCut cut;
  uint64_t itemOffset;
  uint64_t tag;
  uint64_t cutOffset;    // where the cut part begins
  uint64_t sectionSize;  // the bytes scanned: the section's bytes in the file
  uint64_t headerSize;   // its sh_size
};

}  // namespace tovu_reason

#endif  // TOVU_REASON_ATTRIBUTE_FACTS_H
