// The words of a debug section that does not decode: the section, the
// record and the byte where its read stopped.
#include "reason_text/reason_text.h"
#include "reason_text/words.h"
#include "tovu_elf/debug_sections.h"
#include "tovu_elf/elf_layout.h"

namespace tovu_reason {

namespace {

using tovu_elf::DebugLayout;
using tovu_elf::DebugSection;

// The read that fell short: "a read of 4 bytes at offset 0x25 finds 3".
std::string shortRead(const DebugStop& stop) {
  return "a read of " + bytes(stop.shortWanted) + " at offset " + hexText(stop.shortAt) +
         " finds " + decimal(stop.left());
}

std::string fixedRecords(const DebugSection& section, const DebugStop& stop) {
  const uint64_t complete = stop.records == 0 ? 0 : stop.records - 1;
  const uint64_t left = stop.size() - stop.recordStart;
  const std::string size = decimal(section.recordSize);
  if (complete == 0) {
    return bytes(left) + ", fewer than one record (records are " + size + " bytes)";
  }
  return bytes(left) + " left at offset " + hexText(stop.recordStart) + " after record " +
         decimal(complete) + " (records are " + size + " bytes)";
}

std::string spillRecord(const DebugSection& section, const DebugStop& stop) {
  const uint64_t have = stop.size() - stop.recordStart;
  const std::string record =
      "record " + decimal(stop.records) + " at offset " + hexText(stop.recordStart);
  if (have < section.recordSize) {
    return record + " ends after " + decimal(have) + " of its " + decimal(section.recordSize) +
           " fixed bytes";
  }
  return "the text of " + record + " has no zero byte before the end of the section at " +
         hexText(stop.size());
}

std::string countedEntry(const DebugStop& stop) {
  if (stop.records == 0) {
    return bytes(stop.size()) + ", fewer than the 8 of the entry count";
  }
  return "entry " + decimal(stop.records) + " of " + decimal(stop.announced) + " at offset " +
         hexText(stop.recordStart) + " is cut short: " + shortRead(stop);
}

std::string unterminatedString(const DebugStop& stop) {
  return "string " + decimal(stop.records) + " at offset " + hexText(stop.recordStart) +
         " has no zero byte before the end of the section at " + hexText(stop.size());
}

// Why the file holds fewer bytes of a debug section than its sh_size:
// "; the section is NOBITS (sh_size 5), so it has no bytes in the file";
// nothing when it holds them all.
std::string debugBytesText(const DebugStop& stop) {
  const SectionInFile& section = stop.section;
  std::string cut = section.headerCut() ? "; " + headerCutText(section) : std::string();
  if (!heldFieldsExplain(section)) {
    // The cut fields read as zero, and they are why.
    return cut + ", which leaves " + bytes(section.inFile) + " of it in the file " +
           headerFieldsText(section);
  }
  switch (section.shortBy) {
    case BytesShort::kNobits:
    case BytesShort::kNullType:
      return std::string("; the section ") +
             (section.shortBy == BytesShort::kNobits ? "is" : "has type") + " " +
             sectionTypeText(section) + " (sh_size " + decimal(section.size) +
             "), so it has no bytes in the file" + cut;
    case BytesShort::kOffsetPastEnd:
      return "; its sh_offset " + hexText(section.offset) + " is not below the image size " +
             hexText(section.imageSize) + ", so none of its sh_size " + bytes(section.size) +
             " are in the file" + cut;
    case BytesShort::kCutByEnd:
      return "; the image ends after " + decimal(section.inFile) + " of its sh_size " +
             bytes(section.size) + cut;
    case BytesShort::kNone:
      break;
  }
  return cut;
}

}  // namespace

namespace {

// "2 bytes left at offset 0x3c after record 10 (records are 6 bytes)": the
// record and the byte, and why the file holds fewer bytes than sh_size.
std::string stopWords(const DebugSection& section, const DebugStop& stop) {
  std::string text;
  switch (section.layout) {
    case DebugLayout::kIdRecord:
      text +=
          bytes(stop.size()) + ", fewer than the " + decimal(section.recordSize) + " of the record";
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
  return text + debugBytesText(stop);
}

}  // namespace

// "debug section .tovu.dbg.instr: 2 bytes left at offset 0x3c after record
// 10 (records are 6 bytes)": the section, the record and the byte.
std::string debugStopWords(Code code, const DebugStop& stop) {
  const DebugSection& section = *tovu_elf::debugSectionOf(code);
  return "debug section " + std::string(section.name) + ": " + stopWords(section, stop);
}

std::string debugStopText(const Reason& reason) {
  const DebugStop* stop = tovu_elf::debugStopOf(reason);
  const DebugSection* section = tovu_elf::debugSectionOf(reason.code());
  return stop != nullptr && section != nullptr ? stopWords(*section, *stop) : std::string();
}

}  // namespace tovu_reason
