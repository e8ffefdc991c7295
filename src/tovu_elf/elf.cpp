#include "tovu_elf/elf.h"

#include <new>
#include <stdexcept>
#include <utility>

namespace tovu_elf {

namespace {

using tovu_reason::AllocationFor;
using tovu_reason::Code;
using tovu_reason::Outcome;
using tovu_reason::Reason;

}  // namespace

ELF::ELF(Built /*unused*/, std::unique_ptr<ElfReader> parsed) : reader(std::move(parsed)) {}

template <bool Partial>
Outcome<ELF> ELF::openImage(ByteSpan image, bool copy, PartialLoad* partial) noexcept {
  try {
    std::unique_ptr<ElfReader> reader =
        copy ? ElfReader::copyOf(image) : ElfReader::overBytes(image);
    const Outcome<> read = reader->read();
    if (!read.ok()) {
      if constexpr (Partial) {
        if (reader->tableRead()) {
          partial->elf.emplace(Built(), std::move(reader));
        }
      }
      return read.reason();
    }
    return fromReader<Partial>(std::move(reader), partial);
  } catch (const std::length_error&) {
    // A container larger than the allocator can ever give.
    return Reason(Code::kAllocationFailed, AllocationFor::kImageLoadTooLarge, image.size());
  } catch (...) {
    // The reader and the decoders throw only std::bad_alloc besides.
    return Reason(Code::kAllocationFailed, AllocationFor::kImageLoad, image.size());
  }
}

// The object is built where the result lies, and every path returns that
// one result: a load moves no decoded record after decoding it.
template <bool Partial>
Outcome<ELF> ELF::fromReader(std::unique_ptr<ElfReader> parsed, PartialLoad* partial) {
  Outcome<ELF> loaded(std::in_place, Built(), std::move(parsed));
  const Outcome<const SectionEntry*> decoded = loaded.value().decodeDebugSections(Partial);
  if (!decoded.ok()) {
    if constexpr (Partial) {
      partial->elf.emplace(std::move(loaded.value()));
    }
    loaded = decoded.reason();
    return loaded;
  }
  if (decoded.value() != nullptr) {
    loaded.value().textSection = ElfReader::contentsOf(*decoded.value());
  }
  return loaded;
}

// Moving the decoded members allocates nothing, so nothing here throws.
std::optional<ELF> ELF::load(ByteSpan image) noexcept {
  Outcome<ELF> opened = openImage<false>(image, true, nullptr);
  if (!opened.ok()) {
    return std::nullopt;
  }
  return std::optional<ELF>(std::move(opened.value()));
}

Outcome<ELF> ELF::open(ByteSpan image) noexcept { return openImage<false>(image, true, nullptr); }

Outcome<ELF> ELF::openBorrowed(ByteSpan image) noexcept {
  return openImage<false>(image, false, nullptr);
}

PartialLoad ELF::openPartly(ByteSpan image) noexcept {
  PartialLoad partial;
  Outcome<ELF> opened = openImage<true>(image, false, &partial);
  if (opened.ok()) {
    partial.elf.emplace(std::move(opened.value()));
  } else {
    partial.outcome = opened.reason();
  }
  return partial;
}

ByteSpan ELF::getSection(std::string_view name) const {
  const SectionEntry* entry = reader->findSection(name);
  return entry == nullptr ? ByteSpan() : ElfReader::contentsOf(*entry);
}

uint64_t ELF::getSectionSize(std::string_view name) const {
  const SectionEntry* entry = reader->findSection(name);
  return entry == nullptr ? 0 : entry->size;
}

void ELF::setComment(const Comment& value) {
  if (comment) {
    comment->entries = value.entries;
  } else {
    comment.emplace(value);
  }
}

}  // namespace tovu_elf
