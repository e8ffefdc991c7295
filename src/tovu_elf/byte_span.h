// The view type of image bytes and section contents throughout the library.
#ifndef TOVU_ELF_BYTE_SPAN_H
#define TOVU_ELF_BYTE_SPAN_H

#include <cstdint>

#include "absl/types/span.h"

namespace tovu_elf {

// Borrowed, read-only bytes; the empty span is a null pointer with length 0.
using ByteSpan = absl::Span<const uint8_t>;

}  // namespace tovu_elf

#endif  // TOVU_ELF_BYTE_SPAN_H
