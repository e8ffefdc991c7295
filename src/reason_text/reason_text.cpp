#include "reason_text/reason_text.h"

#include <cinttypes>
#include <cstdio>

#include "attributes/attribute_scan.h"
#include "kernel/kernel_sections.h"
#include "kernel/local_block.h"
#include "kernel/stack_size.h"
#include "stream/stream_item.h"
#include "stream/stream_reason.h"
#include "tovu_elf/debug_sections.h"
#include "tovu_elf/debug_stop.h"
#include "tovu_elf/dropped_class.h"
#include "tovu_elf/elf_layout.h"

namespace tovu_reason {

namespace {

using tovu_elf::DebugLayout;
using tovu_elf::DebugSection;
using tovu_elf::DebugStop;

// "0x6b": one byte with two digits.
std::string hexByte(uint8_t byte) {
  constexpr char kDigits[] = "0123456789abcdef";
  return std::string{'0', 'x', kDigits[byte >> 4], kDigits[byte & 0x0F]};
}

// "7f": one byte as a hex dump shows it.
std::string dumpByte(uint8_t byte) {
  constexpr char kDigits[] = "0123456789abcdef";
  return std::string{kDigits[byte >> 4], kDigits[byte & 0x0F]};
}

// "1 byte", "24 bytes".
std::string bytes(uint64_t count) {
  return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

std::string decimal(uint64_t value) { return std::to_string(value); }

const char* kernelSection(uint64_t fact) {
  return tovu_kernel::kernelSectionName(static_cast<tovu_kernel::KernelSection>(fact));
}

std::string noMemoryFor(const std::string& what, uint64_t size) {
  return "no memory for " + what + " of " + bytes(size);
}

// ---- Streams and lists -----------------------------------------------------------

using ci_compiler::ListField;

// "argument count of function 0 of compile-out 1": where the walk was.
std::string placeText(const Reason& r) {
  const uint64_t field = r.fact(ci_compiler::kPlaceField);
  const uint64_t indices = r.fact(ci_compiler::kPlaceIndices);
  std::string compileOut = "compile-out " + decimal(indices & 0xFFFFFFFF);
  const std::string function = "function " + decimal(indices >> 32) + " of " + compileOut;
  switch (static_cast<ListField>(field & 0xFF)) {
    case ListField::kListCount:
      return "list count";
    case ListField::kCompileOutArray:
      return "compile-out array";
    case ListField::kCompileOut:
      return compileOut;
    case ListField::kFuncList:
      return "function list of " + compileOut;
    case ListField::kFuncCount:
      return "function count of " + compileOut;
    case ListField::kFuncArray:
      return "function array of " + compileOut;
    case ListField::kArgCount:
      return "argument count of " + function;
    case ListField::kArgTypes:
      return "argument descriptors of " + function;
    case ListField::kArg:
      return "argument " + decimal(field >> 32) + " of " + function;
  }
  return {};
}

// "item at offset 12 holds 8 bytes; the field has 4", and the like.
std::string itemText(Code code, const Reason& r) {
  const std::string itemAt = "item at offset " + decimal(r.fact(ci_compiler::kItemOffset));
  const auto header = static_cast<uint8_t>(r.fact(ci_compiler::kItemHeader));
  const uint64_t fieldSize = r.fact(ci_compiler::kFieldSize);
  switch (code) {
    case Code::kStreamTruncated:
      return itemAt + " needs " + bytes(r.fact(ci_compiler::kItemStates)) + "; " +
             bytes(r.fact(ci_compiler::kBytesLeft)) + " left in the stream";
    case Code::kStreamBadHeader:
      return itemAt + " has header byte " + hexByte(header) + ", which is none of 0x00 to 0x03";
    case Code::kStreamWrongKind:
      return itemAt + " is a " + ((header & ci_compiler::kPointerBit) != 0 ? "pointer" : "value") +
             " item (header " + hexByte(header) + "); " +
             (r.fact(ci_compiler::kWantedPointer) != 0
                  ? std::string("a pointer item was expected")
                  : "a value item of " + decimal(fieldSize) + " bytes was expected");
    case Code::kStreamWrongLength:
      return itemAt + " holds " + bytes(r.fact(ci_compiler::kItemStates)) + "; the field has " +
             bytes(fieldSize);
    default:
      return {};
  }
}

// A list's own refusal at its place: "compile-out 0: the stream has an empty
// item where a block of 16 bytes must be".
std::string listText(const Reason& r) {
  const std::string block = "block of " + decimal(r.fact(1)) + " bytes";
  std::string text = placeText(r) + ": ";
  switch (r.code()) {
    case Code::kListBlockTooLong:
      return text + block + " is longer than a stream item holds";
    case Code::kListBlockMissing:
      return text + "the stream has an empty item where a " + block + " must be";
    default:
      return text + "no memory for a " + block;
  }
}

// ---- Memory ----------------------------------------------------------------

std::string allocationText(const Reason& r) {
  const uint64_t size = r.fact(1);
  switch (static_cast<AllocationFor>(r.fact(0))) {
    case AllocationFor::kImageLoad:
      return "allocation failed while loading an image of " + decimal(size) + " bytes";
    case AllocationFor::kImageLoadTooLarge:
      return "allocation too large while loading an image of " + decimal(size) + " bytes";
    case AllocationFor::kKernelRecords:
      return noMemoryFor("the kernel's records with an image copy", size);
    case AllocationFor::kFunctionList:
      return "no memory for the kernel's function list";
    case AllocationFor::kArgumentDescriptors:
      return noMemoryFor("the argument descriptors", size);
    case AllocationFor::kAttributeMap:
      return "no memory for the attribute map";
    case AllocationFor::kSectionCopy:
      return noMemoryFor(std::string("the copy of ") + kernelSection(r.fact(2)), size);
    case AllocationFor::kLocalBlock:
      return noMemoryFor("the local block", size);
    case AllocationFor::kListBlock:
      return listText(r);
  }
  return {};
}

// ---- The container -----------------------------------------------------------

// A section type as the facts give it: the common names, else the number.
std::string sectionTypeText(uint64_t type) {
  switch (type) {
    case 0:
      return "NULL";
    case 1:
      return "PROGBITS";
    case 2:
      return "SYMTAB";
    case 3:
      return "STRTAB";
    case 8:
      return "NOBITS";
    default:
      return hexText(type);
  }
}

std::string droppedText(tovu_elf::DroppedClass dropped, uint64_t imageSize) {
  const std::string as = "read as " + decimal(dropped.elfClass) + "-bit, ";
  if (dropped.tooShort) {
    return as + "the image has " + decimal(imageSize) + " bytes, fewer than the " +
           decimal(tovu_elf::layout::fileHeaderSize(dropped.elfClass)) + " of the ELF header";
  }
  return as + "e_shentsize " + decimal(dropped.shentsize) +
         (dropped.elfClass == 32 ? " is not from 40 to 63" : " is below 64");
}

// "EI_CLASS 0 names neither class: read as 64-bit, e_shentsize 63 is below
// 64; read as 32-bit, ...": every candidate and why it was dropped.
std::string noClassText(const Reason& r) {
  const uint64_t count = r.fact(1);
  std::string text = "EI_CLASS " + decimal(r.fact(0));
  text += count > 1 ? " names neither class: " : ": ";
  for (uint64_t i = 0; i < count && i < 2; ++i) {
    text += (i == 0 ? "" : "; ") +
            droppedText(tovu_elf::DroppedClass::fromFact(r.fact(3 + i)), r.fact(2));
  }
  return text;
}

// " (EI_CLASS 0 names neither class, so the header is read as 32-bit: read
// as 64-bit, e_shentsize 40 is below 64)" after a refusal that follows a
// guessed class; nothing when EI_CLASS names the class.
std::string classText(uint64_t readingFact, uint64_t droppedFact, uint64_t imageSize) {
  const tovu_elf::ClassReading reading = tovu_elf::ClassReading::fromFact(readingFact);
  if (!reading.guessed()) {
    return {};
  }
  std::string text = " (EI_CLASS " + decimal(reading.identClass) +
                     " names neither class, so the header is read as " + decimal(reading.elfClass) +
                     "-bit";
  if (droppedFact != 0) {
    text += ": " + droppedText(tovu_elf::DroppedClass::fromFact(droppedFact), imageSize);
  }
  return text + ")";
}

std::string phoffText(const Reason& r) {
  return "e_phoff " + hexText(r.fact(0)) + " is not below the image size " + hexText(r.fact(1)) +
         classText(r.fact(2), r.fact(3), r.fact(1));
}

// "e_shstrndx 4 is not below the 4 section entries", and when the table
// holds fewer entries than e_shnum, why: it is cut by the end of the image,
// or e_shoff lies past it.
std::string shstrndxText(const Reason& r) {
  const uint64_t entries = r.fact(1);
  const uint64_t shnum = r.fact(2);
  const uint64_t shoff = r.fact(3);
  const uint64_t imageSize = r.fact(5);
  std::string text = "e_shstrndx " + decimal(r.fact(0)) + " is not below the " + decimal(entries) +
                     " section entries";
  if (entries < shnum && shoff >= imageSize) {
    text += ": e_shoff " + hexText(shoff) + " is not below the image size " + hexText(imageSize) +
            ", so none of the e_shnum " + decimal(shnum) + " entries is in the file";
  } else if (entries < shnum) {
    text += " in the file: e_shnum is " + decimal(shnum) + ", and the table at e_shoff " +
            hexText(shoff) + " with e_shentsize " + decimal(r.fact(4)) +
            " is cut by the end of the image at " + hexText(imageSize);
  }
  return text + classText(r.fact(6), r.fact(7), imageSize);
}

// "the program header table at e_phoff 0x40 with e_phnum 3 and e_phentsize
// 56 ends at 0xe8, past the end of the image at 0xa0".
std::string phdrsText(const Reason& r) {
  const uint64_t phoff = r.fact(0);
  return "the program header table at e_phoff " + hexText(phoff) + " with e_phnum " +
         decimal(r.fact(1)) + " and e_phentsize " + decimal(r.fact(2)) + " ends at " +
         hexText(phoff + r.fact(1) * r.fact(2)) + ", past the end of the image at " +
         hexText(r.fact(3));
}

// "the section name table (section 4) does not end in a zero byte: the name
// at offset 0x1c runs to the table's end at 0x20, so the name of section 2
// is cut there".
std::string nameTableText(const Reason& r) {
  const uint64_t inFile = r.fact(1);
  const uint64_t headerSize = r.fact(2);
  std::string text = "the section name table (section " + decimal(r.fact(0)) +
                     ") does not end in a zero byte: the name at offset " + hexText(r.fact(3)) +
                     " runs to the table's end at " + hexText(inFile);
  text += r.fact(4) < r.fact(5) ? ", so the name of section " + decimal(r.fact(4)) + " is cut there"
                                : ", and no section is named from it";
  if (inFile < headerSize) {
    text += " (the file holds " + decimal(inFile) + " of its sh_size " + bytes(headerSize) + ")";
  }
  return text;
}

// "e_ident starts 7f 45 4c 47, not 7f 45 4c 46".
std::string magicText(uint64_t firstBytes) {
  std::string text = "e_ident starts";
  for (size_t i = 0; i < sizeof tovu_elf::layout::kMagic; ++i) {
    text += ' ' + dumpByte(static_cast<uint8_t>(firstBytes >> (8 * i)));
  }
  text += ", not";
  for (const uint8_t byte : tovu_elf::layout::kMagic) {
    text += ' ' + dumpByte(byte);
  }
  return text;
}

// ---- Debug sections ------------------------------------------------------------

// The read that fell short: "a read of 4 bytes at offset 0x25 finds 3".
std::string shortRead(const DebugStop& stop) {
  return "a read of " + bytes(stop.shortWanted) + " at offset " + hexText(stop.shortAt) +
         " finds " + decimal(stop.left());
}

std::string fixedRecords(const DebugSection& section, const DebugStop& stop) {
  const uint64_t complete = stop.records == 0 ? 0 : stop.records - 1;
  const uint64_t left = stop.size - stop.recordStart;
  const std::string size = decimal(section.recordSize);
  if (complete == 0) {
    return bytes(left) + ", fewer than one record (records are " + size + " bytes)";
  }
  return bytes(left) + " left at offset " + hexText(stop.recordStart) + " after record " +
         decimal(complete) + " (records are " + size + " bytes)";
}

std::string spillRecord(const DebugSection& section, const DebugStop& stop) {
  const uint64_t have = stop.size - stop.recordStart;
  const std::string record =
      "record " + decimal(stop.records) + " at offset " + hexText(stop.recordStart);
  if (have < section.recordSize) {
    return record + " ends after " + decimal(have) + " of its " + decimal(section.recordSize) +
           " fixed bytes";
  }
  return "the text of " + record + " has no zero byte before the end of the section at " +
         hexText(stop.size);
}

std::string countedEntry(const DebugStop& stop) {
  if (stop.records == 0) {
    return bytes(stop.size) + ", fewer than the 8 of the entry count";
  }
  return "entry " + decimal(stop.records) + " of " + decimal(stop.announced) + " at offset " +
         hexText(stop.recordStart) + " is cut short: " + shortRead(stop);
}

std::string unterminatedString(const DebugStop& stop) {
  return "string " + decimal(stop.records) + " at offset " + hexText(stop.recordStart) +
         " has no zero byte before the end of the section at " + hexText(stop.size);
}

// Why the file holds fewer bytes of a debug section than its sh_size:
// "; the section is NOBITS (sh_size 5), so it has no bytes in the file";
// nothing when it holds them all.
std::string debugBytesText(const Reason& r) {
  const uint64_t inFile = r.fact(0);
  const uint64_t headerSize = DebugStop::of(r).headerSize;
  const uint64_t type = DebugStop::of(r).type;
  if (type == tovu_elf::layout::kShtNobits || type == tovu_elf::layout::kShtNull) {
    return std::string("; the section ") +
           (type == tovu_elf::layout::kShtNobits ? "is" : "has type") + " " +
           sectionTypeText(type) + " (sh_size " + decimal(headerSize) +
           "), so it has no bytes in the file";
  }
  if (inFile >= headerSize) {
    return {};
  }
  if (inFile == 0) {
    return "; its sh_offset lies past the end of the image, so none of its sh_size " +
           bytes(headerSize) + " are in the file";
  }
  return "; the image ends after " + decimal(inFile) + " of its sh_size " + bytes(headerSize);
}

// "debug section .tovu.dbg.instr: 2 bytes left at offset 0x3c after record
// 10 (records are 6 bytes)": the section, the record and the byte.
std::string debugStopText(const DebugSection& section, const Reason& r) {
  const DebugStop stop = DebugStop::of(r);
  std::string text = "debug section ";
  text.append(section.name);
  text += ": ";
  switch (section.layout) {
    case DebugLayout::kIdRecord:
      text +=
          bytes(stop.size) + ", fewer than the " + decimal(section.recordSize) + " of the record";
      break;
    case DebugLayout::kFixedRecords:
      text += fixedRecords(section, stop);
      break;
    case DebugLayout::kSpillRecords:
      text += spillRecord(section, stop);
      break;
    case DebugLayout::kCountedEntries:
      text += countedEntry(stop);
      break;
    case DebugLayout::kStrings:
      text += unterminatedString(stop);
      break;
  }
  return text + debugBytesText(r);
}

// ---- Kernel creation ----------------------------------------------------------

std::string coreName(uint64_t core) {
  constexpr const char* kNames[] = {"SPU", "VCU", "VPU"};
  return core < 3 ? kNames[core] : "";
}

std::string stackSectionName(uint64_t core) {
  return tovu_kernel::kernelSectionName(
      tovu_kernel::stackSection(static_cast<tovu_kernel::StackCore>(core)));
}

// "(index 3, type NOBITS, sh_offset 0x40, sh_size 5)": a found section's header.
std::string foundSectionFacts(const Reason& r) {
  return "(index " + decimal(r.fact(3)) + ", type " + sectionTypeText(r.fact(4)) + ", sh_offset " +
         hexText(r.fact(5)) + ", sh_size " + decimal(r.fact(6)) + ")";
}

// kKernelStackSectionMissing: the section, then what the table shows of why
// it has no bytes.
std::string stackMissingText(const Reason& r) {
  const std::string section = "section " + stackSectionName(r.fact(0));
  switch (static_cast<StackSectionCause>(r.fact(2))) {
    case StackSectionCause::kNotInTable:
      return section + " is absent: none of the " + decimal(r.fact(3)) +
             " section entries has that name (names from section " + decimal(r.fact(4)) + ")";
    case StackSectionCause::kNoSectionTable:
      return section + " is absent: the image has no section entries (e_shoff " +
             hexText(r.fact(3)) + ", image size " + hexText(r.fact(4)) + ", e_shnum " +
             decimal(r.fact(5)) + ")";
    case StackSectionCause::kRepeatedHeader:
      return section + " is not found: e_shentsize is 0, so all " + decimal(r.fact(3)) +
             " section entries read the one header at e_shoff " + hexText(r.fact(4));
    case StackSectionCause::kTableCutShort:
      return section + " is not among the " + decimal(r.fact(3)) +
             " section entries in the file: e_shnum is " + decimal(r.fact(4)) +
             ", and the table at e_shoff " + hexText(r.fact(5)) + " with e_shentsize " +
             decimal(r.fact(6)) + " is cut by the end of the image at " + hexText(r.fact(7));
    case StackSectionCause::kNoNameTable:
      return section + " cannot be found by name: e_shstrndx is 0, so none of the " +
             decimal(r.fact(3)) + " section entries has a name";
    case StackSectionCause::kNameTableWithoutBytes:
      return section + " cannot be found by name: the name table, section " + decimal(r.fact(3)) +
             " (e_shstrndx), has no bytes in the file (type " + sectionTypeText(r.fact(4)) +
             ", sh_offset " + hexText(r.fact(5)) + ", sh_size " + decimal(r.fact(6)) + ")";
    case StackSectionCause::kNobits:
      return section + " is NOBITS, so it has no bytes in the file " + foundSectionFacts(r);
    case StackSectionCause::kNullType:
      return section + " has type NULL, so it has no bytes " + foundSectionFacts(r);
    case StackSectionCause::kOffsetOutsideImage:
      return section + " lies outside the image: its sh_offset is not below the image size " +
             hexText(r.fact(7)) + " " + foundSectionFacts(r);
    case StackSectionCause::kNoBytes:
      return section + " has no bytes " + foundSectionFacts(r);
  }
  return section + " has no bytes";
}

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

// "SPU stack size text "2k" is not a decimal integer: byte 1 is 0x6b
// (section .tovu.stack.rv)": the text quoted from the image.
std::string stackText(const Reason& r, absl::Span<const uint8_t> input) {
  const uint64_t offset = r.fact(1);
  const uint64_t length = r.fact(2);
  const std::string text =
      offset <= input.size() && length <= input.size() - offset
          ? std::string(input.begin() + offset, input.begin() + offset + length)
          : std::string();
  std::string message = coreName(r.fact(0)) + " stack size text";
  switch (r.code()) {
    case Code::kKernelStackEmpty:
      message += " is empty";
      break;
    case Code::kKernelStackNotDecimal: {
      const size_t at = text.find_first_not_of("0123456789");
      message += " " + quoted(text) + " is not a decimal integer: byte " + decimal(at) + " is " +
                 (at < text.size() ? hexByte(static_cast<uint8_t>(text[at])) : "");
      break;
    }
    default:
      message += " " + quoted(text);
      message += r.fact(3) != 0 ? " does not fit a 32-bit signed integer"
                                : " gives a reservation that does not fit 32 bits";
      break;
  }
  return message + " (section " + stackSectionName(r.fact(0)) + ")";
}

// ".data 5 bytes": a kernel section and its size.
std::string sectionSize(tovu_kernel::KernelSection section, uint64_t size) {
  return std::string(tovu_kernel::kernelSectionName(section)) + " " + bytes(size);
}

std::string localBlockText(const Reason& r) {
  using tovu_kernel::KernelSection;
  return "local block of " + bytes(tovu_kernel::localBlockBytes(r.fact(0), r.fact(1), r.fact(2))) +
         " does not fit 32 bits (" + sectionSize(KernelSection::kData, r.fact(0)) + ", " +
         sectionSize(KernelSection::kMapData, r.fact(1)) + ", " +
         sectionSize(KernelSection::kMapRodata, r.fact(2)) + ")";
}

// "section .text has 10 of its 16 bytes (sh_size) in the file; the kernel
// gets 10 bytes: the image ends at 0x200, 10 bytes after sh_offset 0x1f6".
std::string partlyInFileText(const Reason& r) {
  const uint64_t inFile = r.fact(2);
  const uint64_t type = r.fact(3);
  const uint64_t offset = r.fact(4);
  const uint64_t imageSize = r.fact(5);
  std::string text = std::string("section ") + kernelSection(r.fact(0)) + " has " +
                     (inFile == 0 ? std::string("none") : decimal(inFile)) + " of its " +
                     bytes(r.fact(1)) + " (sh_size) in the file; the kernel gets " + bytes(inFile) +
                     ": ";
  if (type == tovu_elf::layout::kShtNobits || type == tovu_elf::layout::kShtNull) {
    return text + "its type is " + sectionTypeText(type);
  }
  if (offset >= imageSize) {
    return text + "its sh_offset " + hexText(offset) + " is not below the image size " +
           hexText(imageSize);
  }
  return text + "the image ends at " + hexText(imageSize) + ", " + bytes(inFile) +
         " after sh_offset " + hexText(offset);
}

std::string localMemText(const Reason& r) {
  using tovu_kernel::KernelSection;
  const auto localSize = static_cast<uint32_t>(r.fact(0));
  return "local memory of " + bytes(tovu_kernel::localMemBytes(localSize, r.fact(1), r.fact(2))) +
         " does not fit 32 bits (local block " + bytes(r.fact(0)) + ", " +
         sectionSize(KernelSection::kBss, r.fact(1)) + ", " +
         sectionSize(KernelSection::kHeap, r.fact(2)) + ")";
}

// ---- The attribute scan's note ----------------------------------------------------

// "attribute scan stopped at the item at offset 0x12 of the 0x20-byte
// section: ...": where the scan ended, and which part of the item was cut.
std::string attributeStopText(const Reason& r) {
  using tovu_attributes::AttributeCut;
  std::string text = "attribute scan stopped at the item at offset " + hexText(r.fact(1)) +
                     " of the " + hexText(r.fact(4)) + "-byte section: ";
  const std::string tag = "tag " + decimal(r.fact(2));
  switch (static_cast<AttributeCut>(r.fact(0))) {
    case AttributeCut::kTag:
      return text + "its ULEB128 tag runs past the end of the section";
    case AttributeCut::kValue:
      return text + "the ULEB128 value of " + tag + " runs past the end of the section";
    case AttributeCut::kString:
      return text + "the string of " + tag + " at offset " + hexText(r.fact(3)) +
             " has no zero byte before the end of the section";
  }
  return text;
}

}  // namespace

std::string reasonText(const Reason& r, absl::Span<const uint8_t> input) {
  if (const DebugSection* section = tovu_elf::debugSectionOf(r.code())) {
    return debugStopText(*section, r);
  }
  switch (r.code()) {
    case Code::kAllocationFailed:
      return allocationText(r);
    case Code::kContainerShorterThanIdent:
      return "the image has " + decimal(r.fact(0)) + " bytes, fewer than the 16 of e_ident";
    case Code::kContainerBadMagic:
      return magicText(r.fact(0));
    case Code::kContainerNoClassFits:
      return noClassText(r);
    case Code::kContainerPhoffOutsideImage:
      return phoffText(r);
    case Code::kContainerShstrndxOutsideTable:
      return shstrndxText(r);
    case Code::kContainerPhdrsPastEnd:
      return phdrsText(r);
    case Code::kContainerNameTableUnterminated:
      return nameTableText(r);
    case Code::kKernelBadArguments:
      return static_cast<BadArgument>(r.fact(0)) == BadArgument::kNullImage
                 ? "the image pointer is null"
                 : "the image size is 0";
    case Code::kKernelImageTooLarge:
      return "image of " + bytes(r.fact(0)) + " does not fit 32 bits";
    case Code::kKernelStackSectionMissing:
      return stackMissingText(r);
    case Code::kKernelStackEmpty:
    case Code::kKernelStackNotDecimal:
    case Code::kKernelStackOutOfRange:
      return stackText(r, input);
    case Code::kKernelInfoWithoutBytes:
      return std::string("section ") +
             kernelSection(static_cast<uint64_t>(tovu_kernel::KernelSection::kKernelInfo)) +
             " has a view of " + bytes(r.fact(0)) + " but no bytes";
    case Code::kKernelTooManyArguments:
      return "kernel information lists " + decimal(r.fact(0)) +
             " arguments; the count does not fit 32 bits";
    case Code::kKernelSectionWithoutBytes:
      return std::string("section ") + kernelSection(r.fact(0)) + " has a view of " +
             bytes(r.fact(1)) + " but no bytes";
    case Code::kKernelSectionTooLarge:
      return std::string("section ") + kernelSection(r.fact(0)) + " of " + bytes(r.fact(1)) +
             " does not fit 32 bits";
    case Code::kKernelLocalBlockTooLarge:
      return localBlockText(r);
    case Code::kKernelLocalMemTooLarge:
      return localMemText(r);
    case Code::kKernelSectionPartlyInFile:
      return partlyInFileText(r);
    case Code::kAttributeScanStoppedEarly:
      return attributeStopText(r);
    case Code::kStreamTruncated:
    case Code::kStreamBadHeader:
    case Code::kStreamWrongKind:
    case Code::kStreamWrongLength:
      return placeText(r) + ": " + itemText(r.code(), r);
    case Code::kStreamFailed:
      return "the stream failed before this list: " +
             itemText(static_cast<Code>(r.fact(ci_compiler::kEarlierCode)), r);
    case Code::kListMappingStream:
      return "a mapping stream restores no list: its blocks would not be the caller's to free";
    case Code::kListBlockTooLong:
    case Code::kListBlockMissing:
      return listText(r);
    default:
      break;
  }
  return {};
}

std::string hexText(uint64_t value) {
  char text[24];
  const int length = std::snprintf(text, sizeof text, "0x%" PRIx64, value);
  return std::string(text, length > 0 ? static_cast<size_t>(length) : 0);
}

std::string codeAndText(const Reason& reason, absl::Span<const uint8_t> input) {
  std::string line(codeName(reason.code()));
  const std::string text = reasonText(reason, input);
  if (!text.empty()) {
    line += ": " + text;
  }
  return line;
}

}  // namespace tovu_reason
