#include "image/unheld_fields.h"

#include <cstddef>
#include <memory>
#include <variant>

#include "kernel/kernel_sections.h"
#include "tovu_elf/debug_sections.h"
#include "tovu_elf/elf_reader.h"
#include "tovu_elf/table_extent.h"

namespace tovu_tool {

namespace {

using tovu_reason::KernelSection;
using tovu_reason::SectionInFile;
using tovu_reason::SectionReader;

// The first section of `name`, when the reader has one.
const SectionInFile* found(const tovu_reason::SectionLookup& lookup) {
  return std::get_if<SectionInFile>(&lookup);
}

// Every field a step takes of a section up to its sh_size decides what it
// reads (sh_type, sh_offset and sh_size; for a size alone, sh_size), and a
// header cut before its sh_size ends lacks that one at least.
bool cutBeforeSize(const SectionInFile& section) {
  return !section.holds(tovu_reason::SectionField::kSize);
}

}  // namespace

void noteUnheldFields(absl::Span<const uint8_t> image, std::vector<tovu_reason::Reason>& notes) {
  const std::unique_ptr<tovu_elf::ElfReader> reader =
      tovu_elf::ElfReader::overBytes(tovu_elf::ByteSpan(image.data(), image.size()));
  if (reader->read().ok()) {
    noteUnheldFields(*reader, notes);
  }
}

void noteUnheldFields(const tovu_elf::ElfReader& reader, std::vector<tovu_reason::Reason>& notes) {
  if (reader.sectionCount() == 0) {
    return;
  }
  // Only a table the end of the image cuts has a header cut.
  const tovu_elf::FileHeader& header = reader.header();
  const bool headerCut = tovu_elf::tableExtent(header.shoff, header.shentsize,
                                               reader.sectionCount(), reader.image().size(),
                                               tovu_elf::layout::sectionHeaderSize(header.elfClass))
                             .cut();
  for (size_t k = 0; k < tovu_kernel::kKernelSections.size(); ++k) {
    const auto section = static_cast<KernelSection>(k);
    if (!headerCut && section != KernelSection::kAttributes) {
      continue;
    }
    const tovu_reason::SectionLookup lookup =
        reader.lookUp(tovu_kernel::kernelSectionName(section));
    const SectionInFile* inFile = found(lookup);
    if (inFile == nullptr) {
      continue;
    }
    if (cutBeforeSize(*inFile)) {
      notes.push_back(tovu_reason::KernelSectionHeaderCut{SectionReader::kKernelCreation,
                                                          static_cast<uint8_t>(k), *inFile});
    } else if (section == KernelSection::kAttributes && inFile->inFile < inFile->size) {
      // Kernel creation notes this of the other sections it reads itself.
      notes.push_back(tovu_reason::KernelSectionPartlyInFile{section, *inFile});
    }
  }
  for (size_t k = 0; headerCut && k < tovu_elf::kDebugSections.size(); ++k) {
    const tovu_reason::SectionLookup lookup = reader.lookUp(tovu_elf::kDebugSections[k].name);
    const SectionInFile* inFile = found(lookup);
    if (inFile != nullptr && cutBeforeSize(*inFile)) {
      notes.push_back(tovu_reason::KernelSectionHeaderCut{SectionReader::kDebugStep,
                                                          static_cast<uint8_t>(k), *inFile});
    }
  }
}

}  // namespace tovu_tool
