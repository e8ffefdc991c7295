// Saving and restoring walk a list with one and the same sequence of items.
// They differ in what a restored block may be trusted with: it must have
// exactly the length its count asks for, and the writer's addresses that it
// carries are cleared at once, so that neither the walk nor the release of a
// half-restored list ever follows one.
#include "stream/compile_out_list_serializer.h"
#include "stream/read_stream.h"
#include "stream/write_stream.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace ci_compiler {
namespace {

// What an empty item (its header alone) reports as transferred.
constexpr uint32_t kEmptyItemSize = 1;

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

class ListWalk {
 public:
  explicit ListWalk(ReadWriteStream& stream)
      : stream_(stream),
        writer_(dynamic_cast<WriteStream*>(&stream)),
        reader_(dynamic_cast<ReadStream*>(&stream)),
        restoring_(stream.isReadStream()) {}

  bool restoring() const { return restoring_; }
  uint32_t transferred() const { return transferred_; }

  template <typename T>
  bool value(T* field) {
    // A list has one value item per argument descriptor. With the stream's
    // own class known, the call is a direct one, which lets the one-word
    // item be handled inline; the item and its result are the same.
    if (writer_ != nullptr) {
      return account(writer_->serialize(field, sizeof(T), false));
    }
    if (reader_ != nullptr) {
      return account(reader_->serialize(field, sizeof(T), false));
    }
    return account(stream_.serialize(field, sizeof(T), false));
  }

  // The count elements behind *field. A restored block must be present
  // unless it is empty.
  template <typename T>
  bool block(T** field, uint32_t count) {
    // T may itself be a record pointer: the list's array holds raw addresses.
    // NOLINTNEXTLINE(bugprone-sizeof-expression)
    const uint64_t length = uint64_t{count} * sizeof(T);
    if (!restoring_) {
      // The item length is a 32-bit number on the stream.
      return account(write(field, static_cast<uint32_t>(length)));
    }
    if (length > UINT32_MAX) {
      return false;  // longer than any stream
    }
    return account(stream_.serialize(field, static_cast<uint32_t>(length), true)) &&
           (*field != nullptr || length == 0);
  }

  // The count descriptors at values, one value item each, in order. A write
  // stream takes them in one pass when they all fit: the same items as one
  // value call each, without a call per item.
  bool values(uint64_t* values, uint32_t count) {
    if (writer_ != nullptr) {
      const uint32_t written = writer_->writeValueItems(values, count);
      if (written != 0 || count == 0) {
        transferred_ += written;
        return true;
      }
    }
    for (uint32_t k = 0; k < count; ++k) {
      if (!value(&values[k])) {
        return false;
      }
    }
    return true;
  }

  // A single record that may be absent (a null pointer). Restored, it is
  // absent only as the one-byte empty item: a pointer item left null is a
  // failed allocation.
  template <typename T>
  bool optionalRecord(T** field) {
    const bool present = restoring_ || *field != nullptr;
    const uint32_t size = present ? sizeof(T) : 0;
    const uint32_t transferred =
        restoring_ ? stream_.serialize(field, size, true) : write(field, size);
    return account(transferred) &&
           (!restoring_ || *field != nullptr || transferred == kEmptyItemSize);
  }

 private:
  // The pointer item of the length bytes at *field, with any alignment bytes
  // of its records written as zero.
  template <typename T>
  uint32_t write(T** field, uint32_t length) {
    const RecordFields fields = fieldsWithAlignmentBytes(static_cast<const T*>(nullptr));
    if (writer_ != nullptr && !fields.empty()) {
      // Only records have fields listed; a pointer array never gets here.
      // NOLINTNEXTLINE(bugprone-sizeof-expression)
      return writer_->writeRecords(*field, length, sizeof(T), fields);
    }
    return stream_.serialize(field, length, true);
  }

  bool account(uint32_t transferred) {
    transferred_ += transferred;
    return transferred != 0;
  }

  ReadWriteStream& stream_;
  WriteStream* const writer_;  // the stream, when it is one
  ReadStream* const reader_;   // the stream, when it is one
  const bool restoring_;
  uint32_t transferred_ = 0;
};

template <typename T>
void clearRestored(T* block, uint32_t count) {
  if (count != 0) {
    // T may itself be a record pointer, as in the list's array.
    // NOLINTNEXTLINE(bugprone-sizeof-expression)
    std::memset(static_cast<void*>(block), 0, sizeof(T) * count);
  }
}

bool walkFunction(ListWalk& walk, ciFuncOut& func) {
  if (!walk.value(&func.argCount) || !walk.block(&func.argTypes, func.argCount)) {
    return false;
  }
  return walk.values(func.argTypes, func.argCount);
}

bool walkFuncList(ListWalk& walk, ciFuncOutList& funcList) {
  if (!walk.value(&funcList.count) || !walk.block(&funcList.funcs, funcList.count)) {
    return false;
  }
  if (walk.restoring()) {
    clearRestored(funcList.funcs, funcList.count);
  }
  for (uint32_t j = 0; j < funcList.count; ++j) {
    if (!walkFunction(walk, funcList.funcs[j])) {
      return false;
    }
  }
  return true;
}

bool walkCompileOut(ListWalk& walk, ciCompileOut*& element, uint64_t newValue) {
  if (!walk.block(&element, 1)) {
    return false;
  }
  ciCompileOut& compileOut = *element;
  if (walk.restoring()) {
    compileOut.funcList = nullptr;
  }
  if (!walk.optionalRecord(&compileOut.funcList)) {
    return false;
  }
  if (ciFuncOutList* funcList = compileOut.funcList; funcList != nullptr) {
    if (walk.restoring()) {
      *funcList = ciFuncOutList{0, nullptr};
    }
    if (!walkFuncList(walk, *funcList)) {
      return false;
    }
  }
  compileOut.value = newValue;
  return true;
}

bool walkList(ListWalk& walk, ciCompileOutList& list, uint64_t newValue) {
  if (!walk.value(&list.count) || !walk.block(&list.compileOuts, list.count)) {
    return false;
  }
  if (walk.restoring()) {
    clearRestored(list.compileOuts, list.count);
  }
  for (uint32_t i = 0; i < list.count; ++i) {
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

uint32_t restoreList(ReadWriteStream& stream, uint64_t newValue, ciCompileOutList& list) {
  list = ciCompileOutList{0, nullptr};
  if (stream.isMapping()) {
    return 0;  // mapped blocks live in the stream's bytes; the caller could not own them
  }
  ListWalk walk(stream);
  if (!walkList(walk, list, newValue)) {
    releaseRestored(list);
    return 0;
  }
  return walk.transferred();
}

}  // namespace

uint32_t serializeCompileOutList(ReadWriteStream& stream, uint64_t newValue,
                                 ciCompileOutList& list) {
  if (stream.isReadStream()) {
    return restoreList(stream, newValue, list);
  }
  ListWalk walk(stream);
  return walkList(walk, list, newValue) ? walk.transferred() : 0;
}

}  // namespace ci_compiler
