// Stream bytes built item by item, and the items a save writes for a list as
// it stands, for the stream tests. Plain byte work only: usable by tests that
// reach the library through the shared library as well.
#ifndef TOVU_TESTS_STREAM_STREAM_ITEMS_H
#define TOVU_TESTS_STREAM_STREAM_ITEMS_H

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "tovu_ci_compiler.h"

namespace stream_test {

using Bytes = std::vector<uint8_t>;

// Item bytes: a value item, a pointer item (the single byte 03 when empty).
Bytes valueItem(const void* field, uint32_t size);
Bytes pointerItem(const void* payload, uint32_t size);
template <typename T>
Bytes valueItem(const T& field) {
  return valueItem(&field, sizeof field);
}
// A pointer item whose payload is the memory image of record (for records
// without alignment bytes).
template <typename T>
Bytes recordItem(const T* record) {
  return record == nullptr ? pointerItem(nullptr, 0) : pointerItem(record, sizeof *record);
}
Bytes concat(std::initializer_list<Bytes> parts);

// The 16 bytes a function or function-list record goes out as: the 32-bit
// count, four zero alignment bytes, the pointer's raw value.
Bytes countAndPointer(uint32_t count, const void* pointer);

// Every item a save writes for list as it stands (each compile-out with the
// value it holds before the call), the writer's addresses included.
Bytes savedItems(const ciCompileOutList& list);

}  // namespace stream_test

#endif  // TOVU_TESTS_STREAM_STREAM_ITEMS_H
