// The C handle: thin shims that turn tovu_elf::ELF into TOVUELF pointers and
// keep every exception inside.
#include "tovu_elf/elf_handle.h"

#include <cstddef>
#include <limits>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

#include "tovu_elf/elf.h"

namespace {

using tovu_elf::ByteSpan;
using tovu_elf::ELF;

const ELF* elfOf(const TOVUELF* handle) { return reinterpret_cast<const ELF*>(handle); }

// Moves a loaded image to the heap; null when there is none or no memory.
TOVUELF* handleOf(std::optional<ELF> loaded) noexcept {
  if (!loaded) {
    return nullptr;
  }
  try {
    return reinterpret_cast<TOVUELF*>(new ELF(std::move(*loaded)));
  } catch (...) {
    return nullptr;
  }
}

std::optional<ByteSpan> spanOf(const void* image, uint64_t size) {
  if (size > std::numeric_limits<size_t>::max()) {
    return std::nullopt;
  }
  return ByteSpan(static_cast<const uint8_t*>(image), static_cast<size_t>(size));
}

}  // namespace

extern "C" {

TOVUELF* tovuELFLoad_ci(const void* image, uint64_t size) {
  const std::optional<ByteSpan> bytes = spanOf(image, size);
  return bytes ? handleOf(ELF::load(*bytes)) : nullptr;
}

TOVUELF* tovuELFLoadBorrowed_ci(const void* image, uint64_t size) {
  const std::optional<ByteSpan> bytes = spanOf(image, size);
  return bytes ? handleOf(ELF::loadBorrowed(*bytes)) : nullptr;
}

void tovuELFFree_ci(TOVUELF* elf) { delete reinterpret_cast<ELF*>(elf); }

TOVUELFSection tovuELFGetSection_ci(TOVUELF* elf, const char* name) {
  // Lookups compare names in place and allocate nothing, so nothing throws.
  const ByteSpan section = elfOf(elf)->getSection(std::string_view(name));
  return TOVUELFSection{section.data(), section.size()};
}

uint64_t tovuELFGetSectionSize_ci(TOVUELF* elf, const char* name) {
  return elfOf(elf)->getSectionSize(std::string_view(name));
}
}
