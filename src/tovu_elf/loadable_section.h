// A section of an image that the load accepts, read without loading it: what
// the attribute queries answer from.
#ifndef TOVU_ELF_LOADABLE_SECTION_H
#define TOVU_ELF_LOADABLE_SECTION_H

#include <string_view>

#include "reason/reason.h"
#include "tovu_elf/byte_span.h"

namespace tovu_elf {

// Reads the container in `image` as the load does and checks its debug
// sections as the load decodes them (checkDebugSections), building no
// image object and no record. Gives the contents of the first section named
// `name` (the empty span when there is none), a view into `image` itself,
// or the reason the load refuses the image with. It allocates nothing for an
// image of up to 64 sections, and only the reader's section table for a
// larger one: where the load would run out of memory for the debug records
// or the image object, this answers. Never throws.
tovu_reason::Outcome<ByteSpan> loadableSection(ByteSpan image, std::string_view name) noexcept;

}  // namespace tovu_elf

#endif  // TOVU_ELF_LOADABLE_SECTION_H
