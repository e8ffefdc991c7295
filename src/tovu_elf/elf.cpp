#include "tovu_elf/elf.h"

#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "yarro_lib/refusal.h"

namespace tovu_elf {

namespace {

using yarro_lib::DiagCode;
using yarro_lib::Diagnostic;

// Runs inside a handler, where no exception may escape: the code is set
// first, so that it stands even when there is no memory for the message.
void noteFailure(Diagnostic* why, DiagCode code, const char* what, uint64_t imageSize) noexcept {
  if (why == nullptr) {
    return;
  }
  why->code = code;
  try {
    why->message =
        std::string(what) + " while loading an image of " + std::to_string(imageSize) + " bytes";
  } catch (...) {
    why->message.clear();
  }
}

}  // namespace

ELF::ELF(Built /*unused*/, std::unique_ptr<ElfReader> parsed) : reader(std::move(parsed)) {}

std::optional<ELF> ELF::load(ByteSpan image) noexcept { return loadImage(image, true, nullptr); }

std::optional<ELF> ELF::loadBorrowed(ByteSpan image) noexcept {
  return loadImage(image, false, nullptr);
}

std::optional<ELF> ELF::load(ByteSpan image, Diagnostic& diagnostic) noexcept {
  return loadImage(image, true, &diagnostic);
}

std::optional<ELF> ELF::loadBorrowed(ByteSpan image, Diagnostic& diagnostic) noexcept {
  return loadImage(image, false, &diagnostic);
}

std::optional<ELF> ELF::loadImage(ByteSpan image, bool copy, Diagnostic* why) noexcept {
  try {
    return fromReader(copy ? ElfReader::readCopy(image, why) : ElfReader::readBorrowed(image, why),
                      why);
  } catch (const std::bad_alloc&) {
    noteFailure(why, DiagCode::kAllocationFailed, "allocation failed", image.size());
  } catch (const std::length_error&) {
    // A container larger than the allocator can ever give is the same refusal.
    noteFailure(why, DiagCode::kAllocationFailed, "allocation too large", image.size());
  } catch (...) {
    noteFailure(why, DiagCode::kUnspecified, "unexpected exception", image.size());
  }
  return std::nullopt;
}

// The object is built where the result lies, and every path returns that
// one result: a load moves no decoded record after decoding it.
std::optional<ELF> ELF::fromReader(std::unique_ptr<ElfReader> parsed, Diagnostic* why) {
  std::optional<ELF> loaded;
  if (parsed == nullptr) {
    return loaded;
  }
  loaded.emplace(Built(), std::move(parsed));
  const SectionEntry* text = nullptr;
  if (!loaded->decodeDebugSections(why, text)) {
    loaded.reset();
    return loaded;
  }
  if (text != nullptr) {
    loaded->textSection = ElfReader::contentsOf(*text);
  }
  return loaded;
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

void ELF::setComment(Comment&& value) {
  if (comment) {
    comment->entries = std::move(value.entries);
  } else {
    comment.emplace(std::move(value));
  }
}

}  // namespace tovu_elf
