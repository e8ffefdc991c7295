#include "stream/read_stream.h"

#include <cstdlib>
#include <cstring>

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
  if (failed_ || n > remaining()) {
    return malformed();
  }
  if (n != 0) {
    std::memcpy(dst, data_ + pos_, n);
    pos_ += n;
  }
  return n;
}

uint32_t ReadStream::malformed() {
  failed_ = true;
  return 0;
}

bool ReadStream::readLength(uint32_t* length) {
  return read(sizeof *length, length) == sizeof *length;
}

uint32_t ReadStream::serializeItem(void* field, unsigned size, bool isPointer) {
  uint8_t header = 0;
  if (read(1, &header) != 1) {
    return 0;
  }
  switch (header) {
    case kEmptyPointerItem:
      // An absent block, whatever its size would have been; whether the
      // caller can do without it is the caller's judgement.
      if (!isPointer) {
        return malformed();
      }
      storePointer(field, nullptr);
      return 1;
    case kEmptyValueItem:
      if (isPointer || size != 0) {
        return malformed();
      }
      return 1;
    case kValueItem:
    case kPointerItem: {
      uint32_t length = 0;
      if (isPointer != (header == kPointerItem) || !readLength(&length)) {
        return malformed();
      }
      if (length != size || length > remaining()) {
        return malformed();
      }
      if (!isPointer) {
        read(length, field);
        return kItemPrefixSize + length;
      }
      return kItemPrefixSize + readPointerPayload(field, length);
    }
    default:
      return malformed();
  }
}

// Returns the payload bytes counted as transferred: only those copied into a
// new block.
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
