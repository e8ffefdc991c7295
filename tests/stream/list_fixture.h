// Compile-out lists built by hand from a shape, for the stream tests, with
// the item bytes of stream_items.h.
#ifndef TOVU_TESTS_STREAM_LIST_FIXTURE_H
#define TOVU_TESTS_STREAM_LIST_FIXTURE_H

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "stream_items.h"
#include "tovu_ci_compiler.h"

namespace stream_test {

// Per compile-out: no function list, or its functions, each given by its
// argument descriptors.
using Functions = std::vector<std::vector<uint64_t>>;
using ListShape = std::vector<std::optional<Functions>>;

struct ListRelease {
  void operator()(ciCompileOutList* list) const { ciFreeCompileOutList(&list); }
};
using ListPtr = std::unique_ptr<ciCompileOutList, ListRelease>;

// Every block from malloc, as the library releases them, and filled with
// 0xA5 before its fields are set, as a host's records may hold anything in
// their alignment bytes; each compile-out's value is value.
ListPtr buildList(const ListShape& shape, uint64_t value);
// An empty list record to restore into.
ListPtr emptyList();

// The list's shape and descriptors, read back from its records.
ListShape shapeOf(const ciCompileOutList& list);
// Every compile-out's value; the list must not hold null elements.
std::vector<uint64_t> valuesOf(const ciCompileOutList& list);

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
