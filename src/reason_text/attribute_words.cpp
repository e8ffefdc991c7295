// The words of the attribute scan's note.
#include "reason_text/reason_text.h"
#include "reason_text/words.h"

namespace tovu_reason {

// "attribute scan stopped at the item at offset 0x12 of the 0x20-byte
// section: ...": where the scan ended, and which part of the item was cut.
std::string words(const AttributeScanStoppedEarly& facts) {
  std::string text =
      "attribute scan stopped at the item at offset " + hexText(facts.itemOffset) +
      (facts.sectionSize < facts.headerSize
           ? " of the section's " + hexText(facts.sectionSize) + " bytes in the file (sh_size " +
                 hexText(facts.headerSize) + ", cut by the end of the image): "
           : " of the " + hexText(facts.sectionSize) + "-byte section: ");
  const std::string tag = "tag " + decimal(facts.tag);
  switch (facts.cut) {
    case AttributeCut::kTag:
      return text + "its ULEB128 tag runs past the end of the section";
    case AttributeCut::kValue:
      return text + "the ULEB128 value of " + tag + " runs past the end of the section";
    case AttributeCut::kString:
      return text + "the string of " + tag + " at offset " + hexText(facts.cutOffset) +
             " has no zero byte before the end of the section";
  }
  return text;
}

}  // namespace tovu_reason
