// Compile-out lists built by hand from a shape, and stream bytes built item
// by item, for the stream tests.
#ifndef TOVU_TESTS_STREAM_LIST_FIXTURE_H
#define TOVU_TESTS_STREAM_LIST_FIXTURE_H

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tovu_ci_compiler.h"

namespace stream_test {

using Bytes = std::vector<uint8_t>;

// Per compile-out: no function list, or its functions, each given by its
// argument descriptors.
using Functions = std::vector<std::vector<uint64_t>>;
using ListShape = std::vector<std::optional<Functions>>;

struct ListRelease {
  void operator()(ciCompileOutList* list) const { ciFreeCompileOutList(&list); }
};
using ListPtr = std::unique_ptr<ciCompileOutList, ListRelease>;

// Every block from calloc, as the library releases them; each compile-out's
// value is value.
ListPtr buildList(const ListShape& shape, uint64_t value);
// An empty list record to restore into.
ListPtr emptyList();

// The list's shape and descriptors, read back from its records.
ListShape shapeOf(const ciCompileOutList& list);
// Every compile-out's value; the list must not hold null elements.
std::vector<uint64_t> valuesOf(const ciCompileOutList& list);

// Item bytes: a value item, a pointer item (the single byte 03 when empty).
Bytes valueItem(const void* field, uint32_t size);
Bytes pointerItem(const void* payload, uint32_t size);
template <typename T>
Bytes valueItem(const T& field) {
  return valueItem(&field, sizeof field);
}
// A pointer item whose payload is the memory image of record.
template <typename T>
Bytes recordItem(const T* record) {
  return record == nullptr ? pointerItem(nullptr, 0) : pointerItem(record, sizeof *record);
}
Bytes concat(std::initializer_list<Bytes> parts);

// A test-case name from a description: its words, capitalised and joined.
std::string caseName(const char* what);
struct CaseName {
  template <typename Info>
  std::string operator()(const Info& info) const {
    return caseName(info.param.what);
  }
};

}  // namespace stream_test

#endif  // TOVU_TESTS_STREAM_LIST_FIXTURE_H
