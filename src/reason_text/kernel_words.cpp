// The words of kernel creation's refusals and notes.
#include <variant>

#include "kernel/kernel_sections.h"
#include "kernel/local_block.h"
#include "kernel/stack_size.h"
#include "reason_text/reason_text.h"
#include "reason_text/words.h"
#include "tovu_elf/elf_layout.h"

namespace tovu_reason {

namespace {

namespace cause = stack_cause;

std::string coreName(StackCore core) {
  switch (core) {
    case StackCore::kSpu:
      return "SPU";
    case StackCore::kVcu:
      return "VCU";
    case StackCore::kVpu:
      return "VPU";
  }
  return {};
}

std::string stackSectionName(StackCore core) {
  return kernelSectionText(tovu_kernel::stackSection(core));
}

// "(index 3, type NOBITS, sh_offset 0x40, sh_size 5)": a found section's header.
std::string foundSectionFacts(const cause::FoundWithoutBytes& found) {
  return "(index " + decimal(found.index) + ", type " + sectionTypeText(found.type) +
         ", sh_offset " + hexText(found.offset) + ", sh_size " + decimal(found.size) + ")";
}

// What the table shows of why the section has no bytes, after its name.
struct CauseWords {
  std::string operator()(const cause::NotInTable& c) const {
    return " is absent: none of the " + decimal(c.sectionCount) +
           " section entries has that name (names from section " + decimal(c.shstrndx) + ")";
  }
  std::string operator()(const cause::NoSectionTable& c) const {
    return " is absent: the image has no section entries (e_shoff " + hexText(c.shoff) +
           ", image size " + hexText(c.imageSize) + ", e_shnum " + decimal(c.shnum) + ")";
  }
  std::string operator()(const cause::RepeatedHeader& c) const {
    return " is not found: e_shentsize is 0, so all " + decimal(c.shnum) +
           " section entries read the one header at e_shoff " + hexText(c.shoff);
  }
  std::string operator()(const cause::TableCutShort& c) const {
    return " is not among the " + decimal(c.entries) + " section entries in the file: e_shnum is " +
           decimal(c.shnum) + ", and the table at e_shoff " + hexText(c.shoff) +
           " with e_shentsize " + decimal(c.shentsize) + " is cut by the end of the image at " +
           hexText(c.imageSize);
  }
  std::string operator()(const cause::NoNameTable& c) const {
    return " cannot be found by name: e_shstrndx is 0, so none of the " + decimal(c.sectionCount) +
           " section entries has a name";
  }
  std::string operator()(const cause::NameTableWithoutBytes& c) const {
    return " cannot be found by name: the name table, section " + decimal(c.shstrndx) +
           " (e_shstrndx), has no bytes in the file (type " + sectionTypeText(c.type) +
           ", sh_offset " + hexText(c.offset) + ", sh_size " + decimal(c.size) + ")";
  }
  std::string operator()(const cause::FoundWithoutBytes& c) const {
    switch (c.lack) {
      case cause::Lack::kNobits:
        return " is NOBITS, so it has no bytes in the file " + foundSectionFacts(c);
      case cause::Lack::kNullType:
        return " has type NULL, so it has no bytes " + foundSectionFacts(c);
      case cause::Lack::kOffsetOutsideImage:
        return " lies outside the image: its sh_offset is not below the image size " +
               hexText(c.imageSize) + " " + foundSectionFacts(c);
      case cause::Lack::kNoBytes:
        break;
    }
    return " has no bytes " + foundSectionFacts(c);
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
  return coreName(at.core) + " stack size text" + what + " (section " + stackSectionName(at.core) +
         ")";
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
  return "section " + stackSectionName(facts.core) + std::visit(CauseWords{}, facts.cause);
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

std::string words(const KernelInfoWithoutBytes& facts) {
  return "section " + kernelSectionText(KernelSection::kKernelInfo) + " has a view of " +
         bytes(facts.viewSize) + " but no bytes";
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
std::string words(const KernelSectionPartlyInFile& facts) {
  const uint64_t inFile = facts.inFile;
  std::string text = "section " + kernelSectionText(facts.section) + " has " +
                     (inFile == 0 ? std::string("none") : decimal(inFile)) + " of its " +
                     bytes(facts.headerSize) + " (sh_size) in the file; the kernel gets " +
                     bytes(inFile) + ": ";
  if (facts.type == tovu_elf::layout::kShtNobits || facts.type == tovu_elf::layout::kShtNull) {
    return text + "its type is " + sectionTypeText(facts.type);
  }
  if (facts.offset >= facts.imageSize) {
    return text + "its sh_offset " + hexText(facts.offset) + " is not below the image size " +
           hexText(facts.imageSize);
  }
  return text + "the image ends at " + hexText(facts.imageSize) + ", " + bytes(inFile) +
         " after sh_offset " + hexText(facts.offset);
}

}  // namespace tovu_reason
