#include "stream/read_stream.h"

#include <cstdlib>
#include <cstring>
#include <optional>

namespace ci_compiler {
namespace {

void storePointer(void* field, const void* pointer) {
  std::memcpy(field, &pointer, sizeof pointer);
}

}  // namespace

ReadStream::ReadStream(const void* data, uint32_t size, ciCallocFn allocFn, bool mapping)
    : allocFn_(allocFn),
      data_(static_cast<const uint8_t*>(data)),
      // Without bytes there is nothing to read, whatever size claims.
      size_(data == nullptr ? 0 : size),
      mapping_(mapping) {}

uint32_t ReadStream::read(unsigned n, void* dst) {
  if (hasFailed()) {
    return 0;
  }
  yarro_lib::io::MemReader bytes = rest();
  if (!bytes.has(n)) {
    return fail<tovu_reason::StreamTruncated>(false, n, n);
  }
  bytes.read(dst, n);
  pos_ += n;
  return n;
}

template <typename Refusal>
uint32_t ReadStream::fail(bool wantedPointer, uint32_t fieldSize, uint64_t found) {
  const uint8_t header = rest().readUnsigned<uint8_t>(kItemBigEndian).value_or(0);
  fault_.emplace(Refusal{{{pos_, header, wantedPointer, fieldSize, found, remaining()}, {}}});
  return 0;
}

uint32_t ReadStream::serializeItem(void* field, unsigned size, bool isPointer) {
  if (hasFailed()) {
    return 0;
  }
  return isPointer ? serializePointer(field, size) : refuseValue(size);
}

// The item at pos_ is not the value item of a field of size bytes (an intact
// one is decoded inline): which rule it breaks, checked in the order a
// reader meets its bytes. Nothing is consumed.
uint32_t ReadStream::refuseValue(uint32_t size) {
  yarro_lib::io::MemReader item = rest();
  const std::optional<uint8_t> header = item.readUnsigned<uint8_t>(kItemBigEndian);
  if (!header.has_value()) {
    return fail<tovu_reason::StreamTruncated>(false, size, kEmptyItemSize);
  }
  switch (*header) {
    case kValueItem:
      break;
    case kEmptyValueItem:
      return fail<tovu_reason::StreamWrongLength>(false, size, 0);
    case kPointerItem:
    case kEmptyPointerItem:
      return fail<tovu_reason::StreamWrongKind>(false, size);
    default:
      return fail<tovu_reason::StreamBadHeader>(false, size);
  }
  const std::optional<uint32_t> length = item.readUnsigned<uint32_t>(kItemBigEndian);
  if (!length.has_value()) {
    return fail<tovu_reason::StreamTruncated>(false, size, kItemPrefixSize);
  }
  if (*length != size) {
    return fail<tovu_reason::StreamWrongLength>(false, size, *length);
  }
  return fail<tovu_reason::StreamTruncated>(false, size, uint64_t{kItemPrefixSize} + *length);
}

uint32_t ReadStream::serializePointer(void* field, uint32_t size) {
  yarro_lib::io::MemReader item = rest();
  const std::optional<uint8_t> header = item.readUnsigned<uint8_t>(kItemBigEndian);
  if (!header.has_value()) {
    return fail<tovu_reason::StreamTruncated>(true, size, kEmptyItemSize);
  }
  switch (*header) {
    case kPointerItem:
      break;
    case kEmptyPointerItem:
      // An absent block, whatever its size would have been; whether the
      // caller can do without it is the caller's judgement.
      storePointer(field, nullptr);
      pos_ += kEmptyItemSize;
      return kEmptyItemSize;
    case kValueItem:
    case kEmptyValueItem:
      return fail<tovu_reason::StreamWrongKind>(true, size);
    default:
      return fail<tovu_reason::StreamBadHeader>(true, size);
  }
  const std::optional<uint32_t> length = item.readUnsigned<uint32_t>(kItemBigEndian);
  if (!length.has_value()) {
    return fail<tovu_reason::StreamTruncated>(true, size, kItemPrefixSize);
  }
  if (*length != size) {
    return fail<tovu_reason::StreamWrongLength>(true, size, *length);
  }
  if (!item.has(size)) {
    return fail<tovu_reason::StreamTruncated>(true, size, uint64_t{kItemPrefixSize} + size);
  }
  pos_ += kItemPrefixSize;
  return kItemPrefixSize + readPointerPayload(field, size);
}

// Returns the payload bytes counted as transferred: only those copied into a
// new block. The caller has checked that the payload lies in the buffer.
uint32_t ReadStream::readPointerPayload(void* field, uint32_t length) {
  if (mapping_) {
    storePointer(field, rest().cursor);
    pos_ += length;
    return 0;
  }
  if (length == 0) {
    storePointer(field, nullptr);
    return 0;
  }
  void* block = allocFn_ != nullptr ? allocFn_(length, 1) : std::calloc(length, 1);
  storePointer(field, block);
  if (block == nullptr) {
    // Skip the payload so that the items after it are still in step.
    pos_ += length;
    return 0;
  }
  return read(length, block);
}

}  // namespace ci_compiler
