// Saving and restoring walk a list with one and the same sequence of items.
// They differ in what a restored block may be trusted with: it must have
// exactly the length its count asks for, and the writer's addresses that it
// carries are cleared at once, so that neither the walk nor the release of a
// half-restored list ever follows one.
#include "stream/compile_out_list_serializer.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "stream/read_stream.h"
#include "stream/stream_item.h"
#include "stream/write_stream.h"

namespace ci_compiler {
namespace {

using tovu_reason::AllocationFailed;
using tovu_reason::AllocationFor;
using tovu_reason::ListBlockMissing;
using tovu_reason::ListBlockTooLong;
using tovu_reason::ListField;
using tovu_reason::ListPlace;
using tovu_reason::Outcome;
using tovu_reason::Reason;

using RecordFields = absl::Span<const WriteStream::RecordField>;

// The records that go out whole and hold alignment bytes: a function and a
// function list are each a 32-bit count, four alignment bytes and a pointer.
// They are written field by field, so those four bytes go out as zero rather
// than as the heap content of the writer's process. The other blocks (the
// compile-outs, pointer arrays and descriptor arrays) have no such bytes and
// go out as they lie in memory.
constexpr WriteStream::RecordField kFuncOutFields[] = {
    {offsetof(ciFuncOut, argCount), sizeof(uint32_t)},
    {offsetof(ciFuncOut, argTypes), sizeof(uint64_t*)}};
constexpr WriteStream::RecordField kFuncOutListFields[] = {
    {offsetof(ciFuncOutList, count), sizeof(uint32_t)},
    {offsetof(ciFuncOutList, funcs), sizeof(ciFuncOut*)}};

RecordFields fieldsWithAlignmentBytes(const ciFuncOut* /*record*/) { return kFuncOutFields; }
RecordFields fieldsWithAlignmentBytes(const ciFuncOutList* /*record*/) {
  return kFuncOutListFields;
}
RecordFields fieldsWithAlignmentBytes(const void* /*block*/) { return {}; }

// The item a stream's fault refused: the stream's faults are all refused
// items.
const tovu_reason::ItemRefusal& refusedItem(const Reason& fault) {
  if (const auto* truncated = fault.get<tovu_reason::StreamTruncated>()) return *truncated;
  if (const auto* badHeader = fault.get<tovu_reason::StreamBadHeader>()) return *badHeader;
  if (const auto* wrongKind = fault.get<tovu_reason::StreamWrongKind>()) return *wrongKind;
  return *fault.get<tovu_reason::StreamWrongLength>();
}

// Why the list itself refused a block, and where.
enum class BlockRefusal : uint8_t { kTooLong, kMissing, kNoMemory };
struct BlockFault {
  BlockRefusal refusal;
  uint64_t length;
  ListPlace place;
};

Reason blockReason(const BlockFault& fault) {
  switch (fault.refusal) {
    case BlockRefusal::kTooLong:
      return ListBlockTooLong{{fault.length, fault.place}};
    case BlockRefusal::kMissing:
      return ListBlockMissing{{fault.length, fault.place}};
    case BlockRefusal::kNoMemory:
      break;
  }
  return AllocationFailed{AllocationFor::kListBlock, fault.length, {}, fault.place};
}

template <typename Refusal>
Reason at(Refusal refusal, const ListPlace& place) {
  refusal.place = place;
  return refusal;
}

// A stream's fault with the place in the list where the walk met it.
Reason placed(const Reason& fault, const ListPlace& place) {
  if (const auto* truncated = fault.get<tovu_reason::StreamTruncated>()) {
    return at(*truncated, place);
  }
  if (const auto* badHeader = fault.get<tovu_reason::StreamBadHeader>()) {
    return at(*badHeader, place);
  }
  if (const auto* wrongKind = fault.get<tovu_reason::StreamWrongKind>()) {
    return at(*wrongKind, place);
  }
  return at(*fault.get<tovu_reason::StreamWrongLength>(), place);
}

// One walk over a list for either stream. Stream is the concrete, final
// class, so every serialize below is a direct call of the same overrider a
// virtual call reaches, and a value item is handled inline where its size is
// known.
template <typename Stream>
class ListWalk {
 public:
  static constexpr bool kRestoring = std::is_same_v<Stream, ReadStream>;

  explicit ListWalk(Stream& stream) : stream_(stream) {}

  uint32_t transferred() const { return transferred_; }

  template <typename T>
  bool value(T* field, ListField name) {
    place(name);
    return account(stream_.serialize(field, sizeof(T), false));
  }

  // The count elements behind *field, which must be present unless count
  // is 0: a saved block is copied from there, and a restored one that is
  // missing is a malformed stream or a failed allocation.
  template <typename T>
  bool block(T** field, uint32_t count, ListField name) {
    place(name);
    // T may itself be a record pointer: the list's array holds raw addresses.
    // NOLINTNEXTLINE(bugprone-sizeof-expression)
    const uint64_t length = uint64_t{count} * sizeof(T);
    if constexpr (!kRestoring) {
      if (*field == nullptr && count != 0) {
        // A list that is not well formed: there is nothing to copy from.
        return false;
      }
      // The item length is a 32-bit number on the stream.
      return account(write(field, static_cast<uint32_t>(length)));
    } else {
      if (length > kLargestStreamSize) {
        return refuseBlock(BlockRefusal::kTooLong, length);
      }
      const uint32_t transferred = stream_.serialize(field, static_cast<uint32_t>(length), true);
      if (!account(transferred)) {
        return false;
      }
      if (*field == nullptr && length != 0) {
        // The empty item stands for an absent block; any other item left
        // null is a block that could not be allocated.
        return transferred == kEmptyItemSize ? refuseBlock(BlockRefusal::kMissing, length)
                                             : refuseBlock(BlockRefusal::kNoMemory, length);
      }
      return true;
    }
  }

  // The count descriptors at values, one value item each, in order. A write
  // stream takes them in one pass when they all fit: the same items as one
  // value call each, without a call per item.
  bool values(uint64_t* values, uint32_t count) {
    if constexpr (!kRestoring) {
      const uint32_t written = stream_.writeValueItems(values, count);
      if (written != 0 || count == 0) {
        transferred_ += written;
        return true;
      }
    }
    for (uint32_t k = 0; k < count; ++k) {
      argument_ = k;
      if (!value(&values[k], ListField::kArg)) {
        return false;
      }
    }
    return true;
  }

  // A single record that may be absent (a null pointer). Restored, it is
  // absent only as the one-byte empty item: a pointer item left null is a
  // failed allocation.
  template <typename T>
  bool optionalRecord(T** field, ListField name) {
    place(name);
    if constexpr (!kRestoring) {
      return account(write(field, *field != nullptr ? sizeof(T) : 0));
    } else {
      const uint32_t transferred = stream_.serialize(field, sizeof(T), true);
      if (!account(transferred)) {
        return false;
      }
      if (*field == nullptr && transferred != kEmptyItemSize) {
        return refuseBlock(BlockRefusal::kNoMemory, sizeof(T));
      }
      return true;
    }
  }

  void enterCompileOut(uint32_t index) { compileOut_ = index; }
  void enterFunction(uint32_t index) { function_ = index; }

  // Why the walk stopped where it did: the list's own reason, or else the
  // stream's fault at that field, with the place the walk was at.
  Reason reason() const {
    return fault_ ? blockReason(*fault_) : placed(*stream_.fault(), place());
  }

 private:
  // The pointer item of the length bytes at *field, with any alignment bytes
  // of its records written as zero.
  template <typename T>
  uint32_t write(T** field, uint32_t length) {
    const RecordFields fields = fieldsWithAlignmentBytes(static_cast<const T*>(nullptr));
    if (!fields.empty()) {
      // Only records have fields listed; a pointer array never gets here.
      // NOLINTNEXTLINE(bugprone-sizeof-expression)
      return stream_.writeRecords(*field, length, sizeof(T), fields);
    }
    return stream_.serialize(field, length, true);
  }

  void place(ListField name) { field_ = name; }
  ListPlace place() const { return ListPlace{field_, argument_, compileOut_, function_}; }

  bool account(uint32_t transferred) {
    transferred_ += transferred;
    return transferred != 0;
  }

  // The list's own refusal of a block, at the place the walk is at.
  bool refuseBlock(BlockRefusal refusal, uint64_t length) {
    fault_ = BlockFault{refusal, length, place()};
    return false;
  }

  Stream& stream_;
  uint32_t transferred_ = 0;
  ListField field_ = ListField::kListCount;
  uint32_t compileOut_ = 0;
  uint32_t function_ = 0;
  uint32_t argument_ = 0;
  std::optional<BlockFault> fault_;  // the list's own refusal
};

template <typename T>
void clearRestored(T* block, uint32_t count) {
  if (count != 0) {
    // T may itself be a record pointer, as in the list's array.
    // NOLINTNEXTLINE(bugprone-sizeof-expression)
    std::memset(static_cast<void*>(block), 0, sizeof(T) * count);
  }
}

template <typename Stream>
bool walkFunction(ListWalk<Stream>& walk, ciFuncOut& func) {
  if (!walk.value(&func.argCount, ListField::kArgCount) ||
      !walk.block(&func.argTypes, func.argCount, ListField::kArgTypes)) {
    return false;
  }
  return walk.values(func.argTypes, func.argCount);
}

template <typename Stream>
bool walkFuncList(ListWalk<Stream>& walk, ciFuncOutList& funcList) {
  if (!walk.value(&funcList.count, ListField::kFuncCount) ||
      !walk.block(&funcList.funcs, funcList.count, ListField::kFuncArray)) {
    return false;
  }
  if constexpr (ListWalk<Stream>::kRestoring) {
    clearRestored(funcList.funcs, funcList.count);
  }
  for (uint32_t j = 0; j < funcList.count; ++j) {
    walk.enterFunction(j);
    if (!walkFunction(walk, funcList.funcs[j])) {
      return false;
    }
  }
  return true;
}

template <typename Stream>
bool walkCompileOut(ListWalk<Stream>& walk, ciCompileOut*& element, uint64_t newValue) {
  if (!walk.block(&element, 1, ListField::kCompileOut)) {
    return false;
  }
  ciCompileOut& compileOut = *element;
  if constexpr (ListWalk<Stream>::kRestoring) {
    compileOut.funcList = nullptr;
  }
  if (!walk.optionalRecord(&compileOut.funcList, ListField::kFuncList)) {
    return false;
  }
  if (ciFuncOutList* funcList = compileOut.funcList; funcList != nullptr) {
    if constexpr (ListWalk<Stream>::kRestoring) {
      *funcList = ciFuncOutList{0, nullptr};
    }
    if (!walkFuncList(walk, *funcList)) {
      return false;
    }
  }
  compileOut.value = newValue;
  return true;
}

template <typename Stream>
bool walkList(ListWalk<Stream>& walk, ciCompileOutList& list, uint64_t newValue) {
  if (!walk.value(&list.count, ListField::kListCount) ||
      !walk.block(&list.compileOuts, list.count, ListField::kCompileOutArray)) {
    return false;
  }
  if constexpr (ListWalk<Stream>::kRestoring) {
    clearRestored(list.compileOuts, list.count);
  }
  for (uint32_t i = 0; i < list.count; ++i) {
    walk.enterCompileOut(i);
    if (!walkCompileOut(walk, list.compileOuts[i], newValue)) {
      return false;
    }
  }
  return true;
}

// Releases what a restore has made so far. Every array that is present has
// the length of its count, and every address in it is a restored block or
// null.
void releaseRestored(ciCompileOutList& list) {
  for (uint32_t i = 0; i < list.count && list.compileOuts != nullptr; ++i) {
    ciFreeCompileOut(&list.compileOuts[i]);
  }
  std::free(list.compileOuts);
  list = ciCompileOutList{0, nullptr};
}

// The restore under both ciSerializeCompileOutList and restoreCompileOutList.
Outcome<uint32_t> restoreList(ReadStream& stream, uint64_t newValue, ciCompileOutList& list) {
  list = ciCompileOutList{0, nullptr};
  if (stream.isMapping()) {
    // Mapped blocks live in the stream's bytes; the caller could not own them.
    return Reason(tovu_reason::ListMappingStream{});
  }
  if (const std::optional<Reason>& earlier = stream.fault()) {
    // Sticky: the stream transfers nothing more after its first fault.
    return Reason(tovu_reason::StreamFailed{earlier->code(), refusedItem(*earlier).item});
  }
  ListWalk<ReadStream> walk(stream);
  if (!walkList(walk, list, newValue)) {
    releaseRestored(list);
    return walk.reason();
  }
  return walk.transferred();
}

// A save that stops (a null block the list's counts call for, or a stream
// that cannot take the next item) takes back what it appended, so a failed
// save leaves the stream as it found it.
uint32_t saveList(WriteStream& stream, uint64_t newValue, ciCompileOutList& list) {
  const uint32_t lengthBefore = stream.getSize();
  ListWalk<WriteStream> walk(stream);
  if (!walkList(walk, list, newValue)) {
    stream.shrinkTo(lengthBefore);
    return 0;
  }
  return walk.transferred();
}

}  // namespace

uint32_t serializeCompileOutList(ReadWriteStream& stream, uint64_t newValue,
                                 ciCompileOutList& list) {
  // Every stream is one of the two final classes, and isReadStream() says
  // which, so the casts below are exact.
  if (stream.isReadStream()) {
    const Outcome<uint32_t> restored =
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-static-cast-downcast)
        restoreList(static_cast<ReadStream&>(stream), newValue, list);
    return restored.ok() ? restored.value() : 0;
  }
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-static-cast-downcast)
  return saveList(static_cast<WriteStream&>(stream), newValue, list);
}

Outcome<uint32_t> restoreCompileOutList(ReadStream& stream, uint64_t newValue,
                                        ciCompileOutList& list) noexcept {
  return restoreList(stream, newValue, list);
}

}  // namespace ci_compiler
