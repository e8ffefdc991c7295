#include "stream/read_stream.h"

#include <cstdlib>
#include <cstring>

namespace ci_compiler {
namespace {

using tovu_reason::Code;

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
  if (n > remaining()) {
    return fail(Code::kStreamTruncated, pos_, false, n, n);
  }
  if (n != 0) {
    std::memcpy(dst, data_ + pos_, n);
    pos_ += n;
  }
  return n;
}

uint32_t ReadStream::fail(Code code, uint32_t offset, bool wantedPointer, uint32_t fieldSize,
                          uint64_t found) {
  // In the order of StreamFact.
  fault_.emplace(code, offset, offset < size_ ? data_[offset] : 0, wantedPointer, fieldSize, found,
                 size_ - offset);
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
  const uint32_t at = pos_;
  if (remaining() == 0) {
    return fail(Code::kStreamTruncated, at, false, size, kEmptyItemSize);
  }
  switch (data_[at]) {
    case kValueItem:
      break;
    case kEmptyValueItem:
      return fail(Code::kStreamWrongLength, at, false, size, 0);
    case kPointerItem:
    case kEmptyPointerItem:
      return fail(Code::kStreamWrongKind, at, false, size);
    default:
      return fail(Code::kStreamBadHeader, at, false, size);
  }
  if (remaining() < kItemPrefixSize) {
    return fail(Code::kStreamTruncated, at, false, size, kItemPrefixSize);
  }
  uint32_t length = 0;
  std::memcpy(&length, data_ + at + 1, sizeof length);
  if (length != size) {
    return fail(Code::kStreamWrongLength, at, false, size, length);
  }
  return fail(Code::kStreamTruncated, at, false, size, uint64_t{kItemPrefixSize} + length);
}

uint32_t ReadStream::serializePointer(void* field, uint32_t size) {
  const uint32_t at = pos_;
  if (remaining() == 0) {
    return fail(Code::kStreamTruncated, at, true, size, kEmptyItemSize);
  }
  switch (data_[at]) {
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
      return fail(Code::kStreamWrongKind, at, true, size);
    default:
      return fail(Code::kStreamBadHeader, at, true, size);
  }
  if (remaining() < kItemPrefixSize) {
    return fail(Code::kStreamTruncated, at, true, size, kItemPrefixSize);
  }
  uint32_t length = 0;
  std::memcpy(&length, data_ + at + 1, sizeof length);
  if (length != size) {
    return fail(Code::kStreamWrongLength, at, true, size, length);
  }
  if (length > remaining() - kItemPrefixSize) {
    return fail(Code::kStreamTruncated, at, true, size, uint64_t{kItemPrefixSize} + length);
  }
  pos_ += kItemPrefixSize;
  return kItemPrefixSize + readPointerPayload(field, length);
}

// Returns the payload bytes counted as transferred: only those copied into a
// new block. The caller has checked that the payload lies in the buffer.
uint32_t ReadStream::readPointerPayload(void* field, uint32_t length) {
  if (mapping_) {
    storePointer(field, data_ + pos_);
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
