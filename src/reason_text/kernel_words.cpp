// The words of kernel creation's refusals and notes.
#include <string>
#include <variant>
#include <vector>

#include "kernel/kernel_sections.h"
#include "kernel/local_block.h"
#include "kernel/stack_size.h"
#include "reason_text/reason_text.h"
#include "reason_text/words.h"
#include "tovu_elf/debug_sections.h"
#include "tovu_elf/elf_layout.h"

namespace tovu_reason {

namespace {

std::string stackSectionName(StackCore core) {
  return kernelSectionText(tovu_kernel::stackSection(core));
}

// What the lookup found of a stack section without bytes, after its name.
struct LookupWords {
  std::string operator()(const absence::NotInTable& c) const {
    return " is absent: none of the " + sectionEntries(c.sectionCount) +
           " has that name (names from section " + decimal(c.shstrndx) +
           (c.namesInFile < c.namesSize ? ", of whose sh_size " + bytes(c.namesSize) +
                                              " the file holds " + decimal(c.namesInFile)
                                        : std::string()) +
           ")";
  }
  std::string operator()(const absence::NoSectionTable& c) const {
    return " is absent: the image has no section entries (e_shoff " + hexText(c.shoff) +
           ", image size " + hexText(c.imageSize) + ", e_shnum " + decimal(c.shnum) + ")" +
           (c.sectionZeroSize && *c.sectionZeroSize != 0
                ? extendedText("e_shnum 0", "sh_size", c.sectionZeroSize)
                : std::string());
  }
  std::string operator()(const absence::RepeatedHeader& c) const {
    return " is not found: e_shentsize is 0, so all " + sectionEntries(c.shnum) +
           " read the one header at e_shoff " + hexText(c.shoff);
  }
  std::string operator()(const absence::TableCutShort& c) const {
    const std::string lastCut = tableCutText(
        tovu_elf::tableExtent(c.shoff, c.shentsize, c.entries, c.imageSize, c.entrySize));
    return " is not among the " + sectionEntries(c.entries) +
           (lastCut.empty() ? " in the file: " : " read: " + lastCut + "; ") + "e_shnum is " +
           decimal(c.shnum) + ", and the table at e_shoff " + hexText(c.shoff) +
           " with e_shentsize " + decimal(c.shentsize) + " is cut by the end of the image at " +
           hexText(c.imageSize);
  }
  std::string operator()(const absence::NoNameTable& c) const {
    return " cannot be found by name: e_shstrndx is 0, so none of the " +
           sectionEntries(c.sectionCount) + " has a name";
  }
  std::string operator()(const absence::NameTableWithoutBytes& c) const {
    const SectionInFile& table = c.table;
    std::string text = " cannot be found by name: the name table, section " + decimal(table.index) +
                       " (e_shstrndx), has no bytes in the file (";
    if (!heldFieldsExplain(table)) {
      return text + headerCutText(table) + ")";
    }
    return text + heldFieldsText(table).substr(2) + cutAfter(table) + ")";
  }
  std::string operator()(const SectionInFile& found) const {
    if (!heldFieldsExplain(found)) {
      return " has no bytes: " + headerCutText(found) + " " + headerFieldsText(found);
    }
    const std::string fields = headerFieldsText(found) + cutAfter(found);
    switch (found.shortBy) {
      case BytesShort::kNobits:
        return " is NOBITS, so it has no bytes in the file " + fields;
      case BytesShort::kNullType:
        return " has type NULL, so it has no bytes " + fields;
      case BytesShort::kOffsetPastEnd:
        return " lies outside the image: its sh_offset is not below the image size " +
               hexText(found.imageSize) + " " + fields;
      case BytesShort::kNone:
      case BytesShort::kCutByEnd:
        break;
    }
    return " has no bytes " + fields;
  }
  // "; its header at 0x47d is cut ...": after the held fields that explain,
  // the fields the end of the image cuts; nothing for a whole header.
  static std::string cutAfter(const SectionInFile& section) {
    return section.headerCut() ? "; " + headerCutText(section) : std::string();
  }
};

// The most bytes of a quoted text of the image that the words show: a stack
// size text of a million bytes would otherwise make a line of a million
// characters.
constexpr size_t kQuotedBytesShown = 32;

bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// `"2k"`, or for a longer text its first kQuotedBytesShown bytes, cut at the
// start of a UTF-8 sequence, and its length: `"1111..." (1000000 bytes)`.
std::string quoted(const std::string& text) {
  if (text.size() <= kQuotedBytesShown) {
    return '"' + text + '"';
  }
  size_t cut = kQuotedBytesShown;
  while (cut > 0 && isUtf8Continuation(text[cut])) {
    --cut;
  }
  return '"' + text.substr(0, cut) + "...\" (" + bytes(text.size()) + ")";
}

// The text a refused stack size stands for, from the image it was read in.
std::string textOf(const StackText& at, absl::Span<const uint8_t> image) {
  if (at.offset <= image.size() && at.length <= image.size() - at.offset) {
    return std::string(image.begin() + at.offset, image.begin() + at.offset + at.length);
  }
  return {};
}

std::string stackWords(const StackText& at, const std::string& what) {
  return std::string(coreName(at.core)) + " stack size text" + what + " (section " +
         stackSectionName(at.core) + ")";
}

// ".data 5 bytes": a kernel section and its size.
std::string sectionSize(KernelSection section, uint64_t size) {
  return kernelSectionText(section) + " " + bytes(size);
}

}  // namespace

std::string words(const KernelBadArguments& facts) {
  return facts.argument == BadArgument::kNullImage ? "the image pointer is null"
                                                   : "the image size is 0";
}

std::string words(const KernelImageTooLarge& facts) {
  return "image of " + bytes(facts.imageSize) + " does not fit 32 bits";
}

// The section, then what the table shows of why it has no bytes.
std::string words(const KernelStackSectionMissing& facts) {
  return "section " + stackSectionName(facts.core) + std::visit(LookupWords{}, facts.lookup);
}

std::string words(const KernelStackEmpty& facts, absl::Span<const uint8_t> /*image*/) {
  return stackWords(facts, " is empty");
}

// "SPU stack size text "2k" is not a decimal integer: byte 1 is 0x6b
// (section .tovu.stack.rv)": the text quoted from the image.
std::string words(const KernelStackNotDecimal& facts, absl::Span<const uint8_t> image) {
  const std::string text = textOf(facts, image);
  const size_t at = text.find_first_not_of("0123456789");
  return stackWords(facts, " " + quoted(text) + " is not a decimal integer: byte " + decimal(at) +
                               " is " +
                               (at < text.size() ? hexByte(static_cast<uint8_t>(text[at])) : ""));
}

std::string words(const KernelStackOutOfRange& facts, absl::Span<const uint8_t> image) {
  return stackWords(facts,
                    " " + quoted(textOf(facts, image)) +
                        (facts.valueTooLarge ? " does not fit a 32-bit signed integer"
                                             : " gives a reservation that does not fit 32 bits"));
}

std::string words(const KernelTooManyArguments& facts) {
  return "kernel information lists " + decimal(facts.count) +
         " arguments; the count does not fit 32 bits";
}

std::string words(const KernelSectionTooLarge& facts) {
  return "section " + kernelSectionText(facts.section) + " of " + bytes(facts.size) +
         " does not fit 32 bits";
}

std::string words(const KernelLocalBlockTooLarge& facts) {
  return "local block of " +
         bytes(
             tovu_kernel::localBlockBytes(facts.dataSize, facts.mapDataSize, facts.mapRodataSize)) +
         " does not fit 32 bits (" + sectionSize(KernelSection::kData, facts.dataSize) + ", " +
         sectionSize(KernelSection::kMapData, facts.mapDataSize) + ", " +
         sectionSize(KernelSection::kMapRodata, facts.mapRodataSize) + ")";
}

std::string words(const KernelLocalMemTooLarge& facts) {
  return "local memory of " +
         bytes(tovu_kernel::localMemBytes(facts.localBlockSize, facts.bssSize, facts.heapSize)) +
         " does not fit 32 bits (local block " + bytes(facts.localBlockSize) + ", " +
         sectionSize(KernelSection::kBss, facts.bssSize) + ", " +
         sectionSize(KernelSection::kHeap, facts.heapSize) + ")";
}

// "section .text has 10 of its 16 bytes (sh_size) in the file; the kernel
// gets 10 bytes: the image ends at 0x200, 10 bytes after sh_offset 0x1f6".
// A section kernel creation reads rather than copies is read as far as the
// file holds it.
std::string words(const KernelSectionPartlyInFile& facts) {
  const SectionInFile& section = facts.inFile;
  const uint64_t inFile = section.inFile;
  const bool copied = tovu_kernel::kKernelSections[static_cast<size_t>(facts.section)].use ==
                      tovu_kernel::KernelUse::kCopied;
  std::string text = "section " + kernelSectionText(facts.section) + " has " +
                     (inFile == 0 ? std::string("none") : decimal(inFile)) + " of its " +
                     bytes(section.size) + " (sh_size) in the file; " +
                     (copied ? "the kernel gets " : "kernel creation reads ") + bytes(inFile) +
                     ": ";
  switch (section.shortBy) {
    case BytesShort::kNobits:
    case BytesShort::kNullType:
      return text + "its type is " + sectionTypeText(section);
    case BytesShort::kOffsetPastEnd:
      return text + "its sh_offset " + hexText(section.offset) + " is not below the image size " +
             hexText(section.imageSize);
    case BytesShort::kNone:
    case BytesShort::kCutByEnd:
      break;
  }
  return text + "the image ends at " + hexText(section.imageSize) + ", " + bytes(inFile) +
         " after sh_offset " + hexText(section.offset);
}

namespace {

// "its sh_offset reads as 0x3 and sh_size as 0": the fields a step takes
// that the file lacks, with the values they read as.
std::string unheldFieldsText(const SectionInFile& section, bool sizeAlone) {
  std::vector<std::string> fields;
  if (!sizeAlone && !section.holds(SectionField::kType)) {
    fields.push_back("sh_type as " + sectionTypeText(section));
  }
  if (!sizeAlone && !section.holds(SectionField::kOffset)) {
    fields.push_back("sh_offset as " + hexText(section.offset));
  }
  fields.push_back("sh_size as " + decimal(section.size));
  std::string text = "its " + fields[0].insert(fields[0].find(' '), " reads");
  for (size_t i = 1; i < fields.size(); ++i) {
    text += (i + 1 == fields.size() ? " and " : ", ") + fields[i];
  }
  return text;
}

}  // namespace

// "section .heap's header at 0x2f0 is cut by the end of the image after 33
// of its 64 bytes: its sh_size reads as 0, so localMemSize counts 0 bytes
// for it": the fields the step takes that are not in the file, and
// what the step makes of them.
std::string words(const KernelSectionHeaderCut& facts) {
  const SectionInFile& section = facts.inFile;
  const bool debug = facts.reader == SectionReader::kDebugStep;
  const auto kernelSection = static_cast<KernelSection>(facts.section);
  const tovu_kernel::KernelUse use =
      debug ? tovu_kernel::KernelUse::kRead
            : tovu_kernel::kKernelSections[static_cast<size_t>(kernelSection)].use;
  const std::string name = debug ? std::string(tovu_elf::kDebugSections[facts.section].name)
                                 : kernelSectionText(kernelSection);
  std::string text = "section " + name + "'s header at " + hexText(section.headerAt) +
                     " is cut by the end of the image after " + decimal(section.headerBytes) +
                     " of its " + decimal(section.headerSize) +
                     " bytes: " + unheldFieldsText(section, use == tovu_kernel::KernelUse::kSize) +
                     ", so ";
  if (debug) {
    return text + "the load decodes " + bytes(section.inFile) + " of it";
  }
  switch (use) {
    case tovu_kernel::KernelUse::kSize:
      return text + "localMemSize counts " + bytes(section.size) + " for it";
    case tovu_kernel::KernelUse::kCopied:
      return text + "the kernel gets " + bytes(section.inFile) + " of it";
    case tovu_kernel::KernelUse::kRead:
      break;
  }
  return text +
         (kernelSection == KernelSection::kAttributes ? "the attribute reader"
                                                      : "kernel creation") +
         " reads " + bytes(section.inFile) + " of it";
}

}  // namespace tovu_reason
