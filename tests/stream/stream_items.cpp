/*
 * Builds the bytes a save should produce, so that a test can compare them with the real stream. An
 * item is a tag byte, a 32-bit length and the payload, or a lone tag byte when the size is 0.
 * savedItems walks the list from the outside in: the count and the pointer array first, then each
 * compile-out's record followed by the items of its function list.
 */
#include "stream_items.h"

#include <cstring>

namespace stream_test {
namespace {

// The items of one function list.
Bytes funcListItems(const ciFuncOutList& funcList) {
  // Gathers one rebuilt 16-byte record per function rather than copying the array itself, whose
  // alignment bytes may hold heap leftovers.
  Bytes funcs;
  for (uint32_t j = 0; j < funcList.count; ++j) {
    funcs =
        concat({funcs, countAndPointer(funcList.funcs[j].argCount, funcList.funcs[j].argTypes)});
  }
  const Bytes record = countAndPointer(funcList.count, funcList.funcs);
  Bytes items = concat({pointerItem(record.data(), 16), valueItem(funcList.count),
                        pointerItem(funcs.data(), funcList.count * 16)});
  for (uint32_t j = 0; j < funcList.count; ++j) {
    const ciFuncOut& func = funcList.funcs[j];
    items =
        concat({items, valueItem(func.argCount), pointerItem(func.argTypes, func.argCount * 8)});
    for (uint32_t k = 0; k < func.argCount; ++k) {
      items = concat({items, valueItem(func.argTypes[k])});
    }
  }
  return items;
}

}  // namespace

Bytes valueItem(const void* field, uint32_t size) {
  if (size == 0) {
    return {0x02};
  }
  // The size is copied in host byte order: on a little-endian host a 4-byte value 7 gives 00 04 00
  // 00 00 07 00 00 00, 9 bytes in all.
  Bytes item{0x00, 0, 0, 0, 0};
  std::memcpy(&item[1], &size, sizeof size);
  const auto* bytes = static_cast<const uint8_t*>(field);
  item.insert(item.end(), bytes, bytes + size);
  return item;
}

Bytes pointerItem(const void* payload, uint32_t size) {
  if (size == 0) {
    return {0x03};
  }
  Bytes item = valueItem(payload, size);
  item[0] = 0x01;
  return item;
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

Bytes countAndPointer(uint32_t count, const void* pointer) {
  Bytes record(16, 0);
  std::memcpy(&record[0], &count, sizeof count);
  std::memcpy(&record[8], &pointer, sizeof pointer);
  return record;
}

Bytes savedItems(const ciCompileOutList& list) {
  Bytes items = concat({valueItem(list.count), pointerItem(list.compileOuts, list.count * 8)});
  for (uint32_t i = 0; i < list.count; ++i) {
    const ciCompileOut* compileOut = list.compileOuts[i];
    items = concat(
        {items, recordItem(compileOut),
         compileOut->funcList == nullptr ? Bytes{0x03} : funcListItems(*compileOut->funcList)});
  }
  return items;
}

}  // namespace stream_test
