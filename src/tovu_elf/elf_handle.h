// Internal C handle around tovu_elf::ELF: the only way the rest of the
// library reaches device images. Not exported from the shared library.
#ifndef TOVU_ELF_ELF_HANDLE_H
#define TOVU_ELF_ELF_HANDLE_H

#include <cstdint>
#include <memory>

#include "reason/reason.h"
#include "tovu_ci_compiler.h"

extern "C" {

// A section's bytes: a view into the handle's image bytes, valid until the
// handle is freed. The empty view is a null pointer with size 0.
struct TOVUELFSection {
  const uint8_t* data;
  uint64_t size;
};

// Load a private copy of the image; null when it is not a loadable image.
TOVUELF* tovuELFLoad_ci(const void* image, uint64_t size);
// Null does nothing.
void tovuELFFree_ci(TOVUELF* elf);
// Contents of the first section with that exact name; empty when absent.
TOVUELFSection tovuELFGetSection_ci(TOVUELF* elf, const char* name);
// sh_size of the first section with that exact name; 0 when absent.
uint64_t tovuELFGetSectionSize_ci(TOVUELF* elf, const char* name);
}

namespace tovu_elf {

// What the file holds of the first section of `name` (its header's bytes,
// its contents' bytes, why fewer than sh_size), or why no section has the
// name: the container reader's own statement, for a step that explains what
// the four lookups above gave. Off the path of an image that loads whole.
tovu_reason::SectionLookup lookUpSection(const TOVUELF* elf, const char* name);

// The losses the container read accepted, as notes (ElfReader::noteLosses).
void noteContainerLosses(const TOVUELF* elf, tovu_reason::Notes& notes);

struct HandleRelease {
  void operator()(TOVUELF* elf) const { tovuELFFree_ci(elf); }
};
using ImageHandle = std::unique_ptr<TOVUELF, HandleRelease>;

// The load tovuELFLoad_ci is the thin end of: a handle over a private copy
// of the image, or over the caller's bytes when `copy` is false (they must
// then stay valid and unchanged until the handle is freed); or the reason
// the image does not load.
tovu_reason::Outcome<ImageHandle> openHandle(const void* image, uint64_t size, bool copy) noexcept;

}  // namespace tovu_elf

#endif  // TOVU_ELF_ELF_HANDLE_H
