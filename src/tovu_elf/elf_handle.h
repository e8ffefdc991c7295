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

class ElfReader;

// The container reader behind a loaded handle, for a step that explains a
// failed lookup from the section table itself.
const ElfReader& readerOf(const TOVUELF* elf);

// A section's bytes in the file and its sh_size, from the one lookup
// tovuELFGetSection_ci makes: for a step that notes the bytes a header
// claims but the file does not hold.
struct SizedSection {
  TOVUELFSection contents;
  uint64_t size;  // sh_size; 0 when absent
};
SizedSection sizedSection(TOVUELF* elf, const char* name);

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
