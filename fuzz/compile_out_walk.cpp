/*
 * Flattens a compile-out list into plain values that can be compared, and moves such lists to and
 * from bytes through the library's streams. The walk goes from list to compile-out to function to
 * argument, and on the way FUZZ_CHECK holds what the library's getters report against the fields
 * read straight from the structures. A null pointer where a count promises data clears wellFormed
 * instead of failing a check, and the walk skips what would lie behind it. The flag is passed down
 * by reference and never set back, so one bad entry marks the whole list.
 */
#include "compile_out_walk.h"

#include <cstdlib>
#include <cstring>

#include "fuzz_check.h"

namespace tovu_fuzz {

// Compares position by position; wellFormed takes no part in the result.
bool ListContent::operator==(const ListContent& other) const {
  if (compileOuts.size() != other.compileOuts.size()) {
    return false;
  }
  for (size_t i = 0; i < compileOuts.size(); ++i) {
    const CompileOut& a = compileOuts[i];
    const CompileOut& b = other.compileOuts[i];
    // A missing function list and an empty one both give zero functions; hasFuncList tells them
    // apart. Equal sizes here let the loop below index both vectors with j.
    if (a.present != b.present || a.value != b.value || a.hasFuncList != b.hasFuncList ||
        a.functions.size() != b.functions.size()) {
      return false;
    }
    for (size_t j = 0; j < a.functions.size(); ++j) {
      if (a.functions[j].argTypes != b.functions[j].argTypes) {
        return false;
      }
    }
  }
  return true;
}

namespace {

ListContent::Function readFunction(const ciFuncOut* funcs, uint64_t index, bool& wellFormed) {
  ciFuncOutInfo info;
  // The fill exposes a field the getter leaves unwritten: a reserved one would hold 0xA5 bytes and
  // fail the zero check.
  std::memset(&info, 0xA5, sizeof info);
  ciGetFuncOutInfo(&info, funcs, index);
  FUZZ_CHECK(info.name != nullptr && std::strcmp(info.name, "kernel_entry") == 0);
  FUZZ_CHECK(info.reserved0 == 0 && info.reserved1 == 0);
  FUZZ_CHECK(info.argCount == funcs[index].argCount);
  FUZZ_CHECK(info.argTypes == funcs[index].argTypes);

  ListContent::Function function;
  // A null array is accepted with a count of 0; with a count of 3 the loop below would read
  // through null.
  if (info.argCount != 0 && info.argTypes == nullptr) {
    wellFormed = false;
    return function;
  }
  for (uint64_t k = 0; k < info.argCount; ++k) {
    ciArgOutInfo arg;
    std::memset(&arg, 0xA5, sizeof arg);
    ciGetArgOutInfo(&arg, info.argTypes, k);
    FUZZ_CHECK(arg.type == info.argTypes[k]);
    FUZZ_CHECK(arg.reserved0 == 0 && arg.reserved1 == 0 && arg.reserved2 == 0 &&
               arg.reserved3 == 0);
    static_cast<void>(ciGetTySize(arg.type));
    function.argTypes.push_back(arg.type);
  }
  return function;
}

ListContent::CompileOut readCompileOut(const ciCompileOut* compileOut, bool& wellFormed) {
  ListContent::CompileOut out;
  out.present = true;
  out.value = compileOut->value;
  ciCompileOutInfo info;
  std::memset(&info, 0xA5, sizeof info);
  ciGetCompileOutInfo(&info, compileOut);
  FUZZ_CHECK(info.reserved0 == 0 && info.reserved1 == 0 && info.reserved6 == 0);
  out.hasFuncList = compileOut->funcList != nullptr;
  if (!out.hasFuncList) {
    FUZZ_CHECK(info.funcCount == 0 && info.funcs == nullptr);
    return out;
  }
  FUZZ_CHECK(info.funcCount == compileOut->funcList->count);
  FUZZ_CHECK(info.funcs == compileOut->funcList->funcs);
  if (info.funcCount != 0 && info.funcs == nullptr) {
    wellFormed = false;
    return out;
  }
  for (uint64_t j = 0; j < info.funcCount; ++j) {
    out.functions.push_back(readFunction(info.funcs, j, wellFormed));
  }
  return out;
}

}  // namespace

ListContent readListContent(const ciCompileOutList* list) {
  ListContent content;
  const uint32_t count = ciGetCompileOutCount(list);
  if (count != 0 && list->compileOuts == nullptr) {
    content.wellFormed = false;
    return content;
  }
  for (uint64_t i = 0; i < count; ++i) {
    const ciCompileOut* compileOut = ciGetCompileOut(list, i);
    FUZZ_CHECK(compileOut == list->compileOuts[i]);
    if (compileOut == nullptr) {
      content.wellFormed = false;
      // The blank entry keeps later ones at their index: with a null at 1 of 3, the last still
      // lands at 2.
      content.compileOuts.emplace_back();
      continue;
    }
    content.compileOuts.push_back(readCompileOut(compileOut, content.wellFormed));
  }
  // Past the end there is nothing.
  FUZZ_CHECK(ciGetCompileOut(list, count) == nullptr);
  return content;
}

// The result is also empty when the flush returns no block.
std::vector<uint8_t> serializeToBytes(ciCompileOutList* list, uint64_t newValue) {
  std::vector<uint8_t> bytes;
  ciReadWriteStream* stream = ciCreateWriteStream(nullptr);
  if (stream == nullptr) {
    return bytes;  // allocation failure is reported this way
  }
  const uint32_t written = ciSerializeCompileOutList(stream, newValue, list);
  uint32_t size = 0;
  void* block = ciFlushWriteStream(stream, &size);
  if (block != nullptr) {
    FUZZ_CHECK(size == written);
    const auto* begin = static_cast<const uint8_t*>(block);
    bytes.assign(begin, begin + size);
  }
  std::free(block);
  ciFreeReadWriteStream(stream);
  return bytes;
}

// The caller frees the returned list. A non-null list does not prove that the restore succeeded:
// *consumed carries the serializer's return value, and is 0 when either allocation fails.
ciCompileOutList* restoreFromBytes(const uint8_t* data, uint32_t size, uint64_t newValue,
                                   uint32_t* consumed) {
  *consumed = 0;
  ciReadWriteStream* stream = ciCreateReadStream(data, size);
  if (stream == nullptr) {
    return nullptr;  // allocation failure is reported this way
  }
  // The list record comes from the C allocator like every block of a list,
  // so ciFreeCompileOutList releases it.
  auto* list = static_cast<ciCompileOutList*>(std::calloc(1, sizeof(ciCompileOutList)));
  if (list == nullptr) {
    ciFreeReadWriteStream(stream);
    return nullptr;
  }
  *consumed = ciSerializeCompileOutList(stream, newValue, list);
  ciFreeReadWriteStream(stream);
  return list;
}

}  // namespace tovu_fuzz
