// The words of a stream read's and a list restore's refusals.
#include "reason_text/words.h"
#include "stream/stream_item.h"

namespace tovu_reason {

namespace {

std::string itemAt(const StreamItem& item) { return "item at offset " + decimal(item.offset); }

// "item at offset 12 holds 8 bytes; the field has 4", and the like, for the
// code of the item's refusal.
std::string itemWords(Code code, const StreamItem& item) {
  switch (code) {
    case Code::kStreamTruncated:
      return itemAt(item) + " needs " + bytes(item.states) + "; " + bytes(item.bytesLeft) +
             " left in the stream";
    case Code::kStreamBadHeader:
      return itemAt(item) + " has header byte " + hexByte(item.header) +
             ", which is none of 0x00 to 0x03";
    case Code::kStreamWrongKind:
      return itemAt(item) + " is a " +
             ((item.header & ci_compiler::kPointerBit) != 0 ? "pointer" : "value") +
             " item (header " + hexByte(item.header) + "); " +
             (item.wantedPointer
                  ? std::string("a pointer item was expected")
                  : "a value item of " + decimal(item.fieldSize) + " bytes was expected");
    case Code::kStreamWrongLength:
      return itemAt(item) + " holds " + bytes(item.states) + "; the field has " +
             bytes(item.fieldSize);
    default:
      return {};
  }
}

template <typename Refusal>
std::string refusedItem(const Refusal& facts) {
  return placeWords(facts.place) + ": " + itemWords(Refusal::kCode, facts.item);
}

}  // namespace

std::string placeWords(const ListPlace& place) {
  std::string compileOut = "compile-out " + decimal(place.compileOut);
  const std::string function = "function " + decimal(place.function) + " of " + compileOut;
  switch (place.field) {
    case ListField::kListCount:
      return "list count";
    case ListField::kCompileOutArray:
      return "compile-out array";
    case ListField::kCompileOut:
      return compileOut;
    case ListField::kFuncList:
      return "function list of " + compileOut;
    case ListField::kFuncCount:
      return "function count of " + compileOut;
    case ListField::kFuncArray:
      return "function array of " + compileOut;
    case ListField::kArgCount:
      return "argument count of " + function;
    case ListField::kArgTypes:
      return "argument descriptors of " + function;
    case ListField::kArg:
      return "argument " + decimal(place.argument) + " of " + function;
  }
  return {};
}

std::string words(const StreamTruncated& facts) { return refusedItem(facts); }
std::string words(const StreamBadHeader& facts) { return refusedItem(facts); }
std::string words(const StreamWrongKind& facts) { return refusedItem(facts); }
std::string words(const StreamWrongLength& facts) { return refusedItem(facts); }

std::string words(const StreamFailed& facts) {
  return "the stream failed before this list: " + itemWords(facts.earlier, facts.item);
}

std::string words(const ListMappingStream& /*facts*/) {
  return "a mapping stream restores no list: its blocks would not be the caller's to free";
}

// A list's own refusal at its place: "compile-out 0: the stream has an empty
// item where a block of 16 bytes must be".
std::string words(const ListBlockTooLong& facts) {
  return placeWords(facts.place) + ": block of " + decimal(facts.length) +
         " bytes is longer than a stream item holds";
}

std::string words(const ListBlockMissing& facts) {
  return placeWords(facts.place) + ": the stream has an empty item where a block of " +
         decimal(facts.length) + " bytes must be";
}

}  // namespace tovu_reason
