/*
 * Composes the message for a refused item. describeFault picks the sentence by the fault's code
 * and fills in the stored numbers through the helpers, which keep no state.
 */
#include "stream/stream_fault.h"

#include "stream/stream_item.h"

namespace ci_compiler {

namespace {

using yarro_lib::DiagCode;

std::string hexByte(uint8_t byte) {
  constexpr char kDigits[] = "0123456789abcdef";
  // High nibble first: 0x2a indexes 2 and 10, giving "0x2a".
  return std::string{'0', 'x', kDigits[byte >> 4], kDigits[byte & 0x0F]};
}

std::string bytes(uint64_t count) {
  return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

std::string itemAt(const StreamFault& fault) {
  return "item at offset " + std::to_string(fault.offset);
}

std::string wanted(const StreamFault& fault) {
  return fault.wantedPointer
             ? "a pointer item was expected"
             : "a value item of " + std::to_string(fault.fieldSize) + " bytes was expected";
}

}  // namespace

std::string describeFault(const StreamFault& fault) {
  switch (fault.code) {
    case DiagCode::kStreamTruncated:
      return itemAt(fault) + " needs " + bytes(fault.found) + "; " + bytes(fault.left) +
             " left in the stream";
    case DiagCode::kStreamBadHeader:
      return itemAt(fault) + " has header byte " + hexByte(fault.header) +
             ", which is none of 0x00 to 0x03";
    case DiagCode::kStreamWrongKind:
      // Bit 0 alone decides the kind, so headers 0x01 and 0x03 both read as pointer, empty or not.
      return itemAt(fault) + " is a " + ((fault.header & kPointerBit) != 0 ? "pointer" : "value") +
             " item (header " + hexByte(fault.header) + "); " + wanted(fault);
    case DiagCode::kStreamWrongLength:
      return itemAt(fault) + " holds " + bytes(fault.found) + "; the field has " +
             bytes(fault.fieldSize);
    // kNone, the code of an intact stream, ends here and gives an empty string.
    default:
      return {};
  }
}

}  // namespace ci_compiler
