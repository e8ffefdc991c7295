#include "tovu_elf/elf.h"

#include <utility>

namespace tovu_elf {

ELF::ELF(std::unique_ptr<ElfReader> parsed) : reader(std::move(parsed)) {}

std::optional<ELF> ELF::load(ByteSpan image) noexcept {
  try {
    return fromReader(ElfReader::readCopy(image));
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<ELF> ELF::loadBorrowed(ByteSpan image) noexcept {
  try {
    return fromReader(ElfReader::readBorrowed(image));
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<ELF> ELF::load(ByteSpan image, yarro_lib::Diagnostic& diagnostic) noexcept {
  std::optional<ELF> elf = load(image);
  if (!elf) {
    diagnostic.code = yarro_lib::DiagCode::kUnspecified;
  }
  return elf;
}

std::optional<ELF> ELF::loadBorrowed(ByteSpan image, yarro_lib::Diagnostic& diagnostic) noexcept {
  std::optional<ELF> elf = loadBorrowed(image);
  if (!elf) {
    diagnostic.code = yarro_lib::DiagCode::kUnspecified;
  }
  return elf;
}

std::optional<ELF> ELF::fromReader(std::unique_ptr<ElfReader> parsed) {
  if (parsed == nullptr) {
    return std::nullopt;
  }
  ELF elf(std::move(parsed));
  if (!elf.decodeDebugSections()) {
    return std::nullopt;
  }
  if (const SectionEntry* text = elf.reader->findSection(".text")) {
    elf.textSection = text->contents;
  }
  return std::optional<ELF>(std::move(elf));
}

ByteSpan ELF::getSection(std::string_view name) const {
  const SectionEntry* entry = reader->findSection(name);
  return entry == nullptr ? ByteSpan() : entry->contents;
}

void ELF::setComment(const Comment& value) {
  if (comment) {
    comment->entries = value.entries;
  } else {
    comment.emplace(value);
  }
}

uint64_t ELF::getSectionSize(std::string_view name) const {
  const SectionEntry* entry = reader->findSection(name);
  return entry == nullptr ? 0 : entry->header.size;
}

}  // namespace tovu_elf
