#include "attributes/image_attributes.h"

#include <cstdint>
#include <optional>

#include "tovu_elf/elf.h"
#include "tovu_elf/elf_handle.h"

// The image object lives only for this call, so it stays on the stack, built
// over the caller's bytes instead of a copy of them; the attribute reader
// takes it as the handle that an image object is.
std::optional<AttributeMap> readImageAttributes(const void* image, size_t size) {
  std::optional<tovu_elf::ELF> elf =
      tovu_elf::ELF::loadBorrowed(tovu_elf::ByteSpan(static_cast<const uint8_t*>(image), size));
  if (!elf) return std::nullopt;
  return parseELFAttributes(reinterpret_cast<TOVUELF*>(&*elf));
}
