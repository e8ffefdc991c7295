#include "tovu_elf/elf.h"

#include <new>
#include <stdexcept>
#include <utility>

namespace tovu_elf {

namespace {

using tovu_reason::AllocationFailed;
using tovu_reason::AllocationFor;
using tovu_reason::Outcome;
using tovu_reason::Reason;

}  // namespace

ELF::ELF(Built /*unused*/, std::unique_ptr<ElfReader> parsed) : reader(std::move(parsed)) {}

// The loads that give only the image or the refusal.
struct ELF::DropWhatWasRead {
  static constexpr bool kKeepsPrefix = false;
  void keepReader(std::unique_ptr<ElfReader>&& /*refused*/) {}
  void keepImage(ELF&& /*refused*/) {}
};

// openPartly: the refused load's object goes into `partial`, once the
// container's section table was read.
class ELF::KeepWhatWasRead {
 public:
  static constexpr bool kKeepsPrefix = true;
  explicit KeepWhatWasRead(PartialLoad& partial) : partial_(partial) {}
  void keepReader(std::unique_ptr<ElfReader>&& refused) {
    if (refused->tableRead()) {
      partial_.elf.emplace(Built(), std::move(refused));
    }
  }
  void keepImage(ELF&& refused) { partial_.elf.emplace(std::move(refused)); }

 private:
  PartialLoad& partial_;
};

template <typename Keeper>
Outcome<ELF> ELF::openImage(ByteSpan image, bool copy, Keeper& keeper) noexcept {
  try {
    std::unique_ptr<ElfReader> reader =
        copy ? ElfReader::copyOf(image) : ElfReader::overBytes(image);
    const Outcome<> read = reader->read();
    if (!read.ok()) {
      keeper.keepReader(std::move(reader));
      return read.reason();
    }
    return fromReader(std::move(reader), keeper);
  } catch (const std::length_error&) {
    // A container larger than the allocator can ever give.
    return Reason(AllocationFailed{AllocationFor::kImageLoadTooLarge, image.size()});
  } catch (...) {
    // The reader and the decoders throw only std::bad_alloc besides.
    return Reason(AllocationFailed{AllocationFor::kImageLoad, image.size()});
  }
}

// The object is built where the result lies, and every path returns that
// one result: a load moves no decoded record after decoding it.
template <typename Keeper>
Outcome<ELF> ELF::fromReader(std::unique_ptr<ElfReader> parsed, Keeper& keeper) {
  Outcome<ELF> loaded(std::in_place, Built(), std::move(parsed));
  const Outcome<const SectionEntry*> decoded =
      loaded.value().decodeDebugSections(Keeper::kKeepsPrefix);
  if (!decoded.ok()) {
    keeper.keepImage(std::move(loaded.value()));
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
  DropWhatWasRead drop;
  Outcome<ELF> opened = openImage(image, true, drop);
  if (!opened.ok()) {
    return std::nullopt;
  }
  return std::optional<ELF>(std::move(opened.value()));
}

Outcome<ELF> ELF::open(ByteSpan image) noexcept {
  DropWhatWasRead drop;
  return openImage(image, true, drop);
}

Outcome<ELF> ELF::openBorrowed(ByteSpan image) noexcept {
  DropWhatWasRead drop;
  return openImage(image, false, drop);
}

PartialLoad ELF::openPartly(ByteSpan image) noexcept {
  PartialLoad partial;
  KeepWhatWasRead keeper(partial);
  Outcome<ELF> opened = openImage(image, false, keeper);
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
