/*
 * Builds compile-out lists from a nested shape and turns lists back into shapes and values, so
 * that a test can compare what went into a stream with what came out. Records are allocated from
 * the outside in: a missing shape entry becomes a null function list, while an entry without
 * functions becomes a record with count 0. Reading back keeps those two apart, so a built list
 * gives its own shape again.
 */
#include "list_fixture.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace stream_test {
namespace {

constexpr uint8_t kHostGarbage = 0xA5;

template <typename T>
T* allocate(size_t count) {
  // malloc(0) may return null, so a count of 0 still gets room for one element.
  const size_t size = (count == 0 ? 1 : count) * sizeof(T);
  void* block = std::malloc(size);
  std::memset(block, kHostGarbage, size);
  return static_cast<T*>(block);
}

ciFuncOutList* buildFuncList(const Functions& functions) {
  auto* funcList = allocate<ciFuncOutList>(1);
  funcList->count = static_cast<uint32_t>(functions.size());
  funcList->funcs = functions.empty() ? nullptr : allocate<ciFuncOut>(functions.size());
  for (size_t j = 0; j < functions.size(); ++j) {
    const std::vector<uint64_t>& args = functions[j];
    ciFuncOut& func = funcList->funcs[j];
    func.argCount = static_cast<uint32_t>(args.size());
    func.argTypes = args.empty() ? nullptr : allocate<uint64_t>(args.size());
    // Without arguments the range is empty, so the null argTypes is never written through.
    std::copy(args.begin(), args.end(), func.argTypes);
  }
  return funcList;
}

}  // namespace

ListPtr buildList(const ListShape& shape, uint64_t value) {
  ListPtr list(ciNewCompileOutList(static_cast<uint32_t>(shape.size())));
  for (size_t i = 0; i < shape.size(); ++i) {
    auto* compileOut = allocate<ciCompileOut>(1);
    compileOut->value = value;
    compileOut->funcList = shape[i].has_value() ? buildFuncList(*shape[i]) : nullptr;
    ciSetCompileOut(list.get(), i, compileOut);
  }
  return list;
}

ListPtr emptyList() { return ListPtr(ciNewCompileOutList(0)); }

ListShape shapeOf(const ciCompileOutList& list) {
  ListShape shape;
  for (uint32_t i = 0; i < list.count; ++i) {
    const ciFuncOutList* funcList = list.compileOuts[i]->funcList;
    if (funcList == nullptr) {
      shape.emplace_back(std::nullopt);
      continue;
    }
    Functions functions;
    for (uint32_t j = 0; j < funcList->count; ++j) {
      const ciFuncOut& func = funcList->funcs[j];
      functions.emplace_back(func.argTypes, func.argTypes + func.argCount);
    }
    shape.emplace_back(std::move(functions));
  }
  return shape;
}

std::vector<uint64_t> valuesOf(const ciCompileOutList& list) {
  std::vector<uint64_t> values;
  for (uint32_t i = 0; i < list.count; ++i) {
    values.push_back(list.compileOuts[i]->value);
  }
  return values;
}

std::string caseName(const char* what) {
  std::string name;
  bool wordStart = true;
  for (const char* c = what; *c != '\0'; ++c) {
    // isalnum and toupper are undefined for negative values, which a plain char may hold.
    const auto ch = static_cast<unsigned char>(*c);
    // Other characters are dropped and start a new word: "header 0x80" becomes "Header0x80".
    if (std::isalnum(ch) == 0) {
      wordStart = true;
      continue;
    }
    name += wordStart ? static_cast<char>(std::toupper(ch)) : static_cast<char>(ch);
    wordStart = false;
  }
  return name;
}

}  // namespace stream_test
