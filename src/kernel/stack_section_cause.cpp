#include "kernel/stack_section_cause.h"

#include <cstddef>
#include <string_view>

#include "kernel/kernel_sections.h"
#include "tovu_elf/elf_layout.h"

namespace tovu_kernel {

namespace {

using tovu_elf::ElfReader;
using tovu_elf::FileHeader;
using tovu_elf::SectionHeader;
using tovu_reason::KernelStackSectionMissing;
using tovu_reason::Reason;
using tovu_reason::StackSectionCause;
namespace cause = tovu_reason::stack_cause;

constexpr size_t kNotFound = static_cast<size_t>(-1);

size_t indexOfName(const ElfReader& reader, std::string_view name) {
  for (size_t i = 0; i < reader.sectionCount(); ++i) {
    if (reader.sectionName(i) == name) {
      return i;
    }
  }
  return kNotFound;
}

// A section that has the name but no bytes in the file: by its type first,
// then its offset, then its size, as the reader decides a section's bytes.
cause::Lack lackOfFound(const SectionHeader& header, uint64_t imageSize) {
  if (header.type == tovu_elf::layout::kShtNobits) {
    return cause::Lack::kNobits;
  }
  if (header.type == tovu_elf::layout::kShtNull) {
    return cause::Lack::kNullType;
  }
  if (header.offset >= imageSize) {
    return cause::Lack::kOffsetOutsideImage;
  }
  return cause::Lack::kNoBytes;
}

// No section has the name: the table's shape first, since a table cut or
// read from one header holds entries the file does not show; then the names.
StackSectionCause notFound(const ElfReader& reader) {
  const FileHeader& file = reader.header();
  const uint64_t imageSize = reader.image().size();
  const size_t count = reader.sectionCount();
  if (count == 0) {
    return cause::NoSectionTable{file.shoff, imageSize, file.shnum};
  }
  if (file.shentsize == 0) {
    return cause::RepeatedHeader{file.shnum, file.shoff};
  }
  if (count < file.shnum) {
    return cause::TableCutShort{count, file.shnum, file.shoff, file.shentsize, imageSize};
  }
  if (file.shstrndx == 0) {
    return cause::NoNameTable{count};
  }
  if (reader.sectionContents(file.shstrndx).empty()) {
    const SectionHeader names = reader.sectionHeader(file.shstrndx);
    return cause::NameTableWithoutBytes{file.shstrndx, names.type, names.offset, names.size};
  }
  return cause::NotInTable{count, file.shstrndx};
}

}  // namespace

Reason stackSectionMissing(const ElfReader& reader, StackCore core, uint64_t headerSize) {
  const size_t index = indexOfName(reader, kernelSectionName(stackSection(core)));
  if (index == kNotFound) {
    return Reason(KernelStackSectionMissing{core, headerSize, notFound(reader)});
  }
  const SectionHeader header = reader.sectionHeader(index);
  const uint64_t imageSize = reader.image().size();
  return Reason(KernelStackSectionMissing{
      core, headerSize,
      cause::FoundWithoutBytes{lackOfFound(header, imageSize), index, header.type, header.offset,
                               header.size, imageSize}});
}

}  // namespace tovu_kernel
