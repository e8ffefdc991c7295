// The C handle: thin shims that turn tovu_elf::ELF into TOVUELF pointers and
// keep every exception inside.
#include "tovu_elf/elf_handle.h"

#include <cstddef>
#include <limits>
#include <new>
#include <string_view>
#include <utility>

#include "tovu_elf/elf.h"

namespace {

using tovu_elf::ByteSpan;
using tovu_elf::ELF;
using tovu_elf::ImageHandle;
using tovu_reason::AllocationFailed;
using tovu_reason::AllocationFor;
using tovu_reason::Outcome;
using tovu_reason::Reason;

// Valid only for a handle that handleOf made: the pointer is an ELF object's address under another
// type, and a null handle must not be dereferenced through it.
const ELF* elfOf(const TOVUELF* handle) { return reinterpret_cast<const ELF*>(handle); }

// Moves a loaded image to the heap.
Outcome<ImageHandle> handleOf(Outcome<ELF> loaded, uint64_t size) noexcept {
  if (!loaded.ok()) {
    return loaded.reason();
  }
  auto* moved = new (std::nothrow) ELF(std::move(loaded.value()));
  if (moved == nullptr) {
    return Reason(AllocationFailed{AllocationFor::kImageLoad, size});
  }
  return ImageHandle(reinterpret_cast<TOVUELF*>(moved));
}

}  // namespace

namespace tovu_elf {

tovu_reason::SectionLookup lookUpSection(const TOVUELF* elf, const char* name) {
  return elfOf(elf)->reader->lookUp(std::string_view(name));
}

void noteContainerLosses(const TOVUELF* elf, tovu_reason::Notes& notes) {
  elfOf(elf)->reader->noteLosses(notes);
}

// Not inlined: the C load would otherwise carry a second copy of it.
[[gnu::noinline]] Outcome<ImageHandle> openHandle(const void* image, uint64_t size,
                                                  bool copy) noexcept {
  if (size > std::numeric_limits<size_t>::max()) {
    return Reason(AllocationFailed{AllocationFor::kImageLoadTooLarge, size});
  }
  const ByteSpan bytes(static_cast<const uint8_t*>(image), static_cast<size_t>(size));
  return handleOf(copy ? ELF::open(bytes) : ELF::openBorrowed(bytes), size);
}

}  // namespace tovu_elf

extern "C" {

TOVUELF* tovuELFLoad_ci(const void* image, uint64_t size) {
  Outcome<ImageHandle> opened = tovu_elf::openHandle(image, size, true);
  // A null result drops the reason, which openHandle's own callers can read. On success release()
  // passes ownership to the caller; without it the handle would be freed on return.
  return opened.ok() ? opened.value().release() : nullptr;
}

// The cast back to ELF is what makes delete run ELF's destructor.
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
