// The facts of a stream read's and a list restore's refusals, each beside
// its code, its published name and its meaning.
#ifndef TOVU_REASON_STREAM_FACTS_H
#define TOVU_REASON_STREAM_FACTS_H

#include <cstdint>
#include <string_view>

#include "reason/code.h"

namespace tovu_reason {

// The list's fields in the order a walk meets them.
enum class ListField : uint8_t {
  kListCount,
  kCompileOutArray,
  kCompileOut,
  kFuncList,
  kFuncCount,
  kFuncArray,
  kArgCount,
  kArgTypes,
  kArg,
};

// Where in the list the walk was.
struct ListPlace {
  ListField field = ListField::kListCount;
  uint32_t argument = 0;  // kArg
  uint32_t compileOut = 0;
  uint32_t function = 0;
};

// An item the stream refused.
struct StreamItem {
  uint64_t offset;     // where it begins
  uint8_t header;      // its header byte (0 past the end)
  bool wantedPointer;  // the caller asked for a pointer item
  uint32_t fieldSize;  // the length of the caller's field
  uint64_t states;     // kStreamWrongLength: its length; kStreamTruncated: the bytes it needs
  uint64_t bytesLeft;  // from its offset
};

// A refused item at its place in the list; the stream itself leaves the
// place to the walk.
struct ItemRefusal {
  StreamItem item;
  ListPlace place;
};

struct StreamTruncated : ItemRefusal {
  static constexpr Code kCode = Code::kStreamTruncated;
  static constexpr Step kStep = Step::kStreamRead;
  static constexpr std::string_view kName = "stream/truncated";
  static constexpr std::string_view kMeaning = "a saved list ends inside an item";
};
struct StreamBadHeader : ItemRefusal {
  static constexpr Code kCode = Code::kStreamBadHeader;
  static constexpr Step kStep = Step::kStreamRead;
  static constexpr std::string_view kName = "stream/bad-header";
  static constexpr std::string_view kMeaning = "an item's header byte is none of 0x00 to 0x03";
};
struct StreamWrongKind : ItemRefusal {
  static constexpr Code kCode = Code::kStreamWrongKind;
  static constexpr Step kStep = Step::kStreamRead;
  static constexpr std::string_view kName = "stream/wrong-kind";
  static constexpr std::string_view kMeaning =
      "a pointer item stands where a value item must, or the other way";
};
struct StreamWrongLength : ItemRefusal {
  static constexpr Code kCode = Code::kStreamWrongLength;
  static constexpr Step kStep = Step::kStreamRead;
  static constexpr std::string_view kName = "stream/wrong-length";
  static constexpr std::string_view kMeaning =
      "an item holds a different number of bytes than its field";
};

struct StreamFailed {
  static constexpr Code kCode = Code::kStreamFailed;
  static constexpr Step kStep = Step::kStreamRead;
  static constexpr std::string_view kName = "stream/failed";
  static constexpr std::string_view kMeaning = "the stream had failed before the list was read";
  Code earlier;  // the earlier item's code: one of the four above
  StreamItem item;
};

struct ListMappingStream {
  static constexpr Code kCode = Code::kListMappingStream;
  static constexpr Step kStep = Step::kListRestore;
  static constexpr std::string_view kName = "list/mapping-stream";
  static constexpr std::string_view kMeaning = "a mapping stream restores no list";
};

// A block of the list that the restore refused.
struct ListBlock {
  uint64_t length;
  ListPlace place;
};

struct ListBlockTooLong : ListBlock {
  static constexpr Code kCode = Code::kListBlockTooLong;
  static constexpr Step kStep = Step::kListRestore;
  static constexpr std::string_view kName = "list/block-too-long";
  static constexpr std::string_view kMeaning =
      "a block of the list is longer than a stream item holds";
};
struct ListBlockMissing : ListBlock {
  static constexpr Code kCode = Code::kListBlockMissing;
  static constexpr Step kStep = Step::kListRestore;
  static constexpr std::string_view kName = "list/block-missing";
  static constexpr std::string_view kMeaning = "the stream has an empty item where a block must be";
};

}  // namespace tovu_reason

#endif  // TOVU_REASON_STREAM_FACTS_H
