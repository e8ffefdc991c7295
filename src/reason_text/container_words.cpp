// The words of the container reader's refusals and notes.
#include "reason_text/reason_text.h"
#include "reason_text/words.h"
#include "tovu_elf/elf_layout.h"

namespace tovu_reason {

namespace {

// "7f": one byte as a hex dump shows it.
std::string dumpByte(uint8_t byte) {
  constexpr char kDigits[] = "0123456789abcdef";
  return std::string{kDigits[byte >> 4], kDigits[byte & 0x0F]};
}

std::string droppedText(const DroppedClass& dropped, uint64_t imageSize) {
  const std::string as = "read as " + decimal(dropped.elfClass) + "-bit, ";
  if (dropped.tooShort) {
    return as + "the image has " + decimal(imageSize) + " bytes, fewer than the " +
           decimal(tovu_elf::layout::fileHeaderSize(dropped.elfClass)) + " of the ELF header";
  }
  return as + "e_shentsize " + decimal(dropped.shentsize) +
         (dropped.elfClass == 32 ? " is not from 40 to 63" : " is below 64");
}

// "EI_DATA 0 names neither byte order, so the fields are read big-endian":
// as the reader reads every EI_DATA but 1.
std::string orderText(uint8_t identData, const char* fields) {
  return "EI_DATA " + decimal(identData) + " names neither byte order, so " + fields +
         " read big-endian";
}

// The reading of a header whose EI_CLASS or EI_DATA names neither, with
// `dropped` after the class when the class tried first was dropped.
std::string readingText(const ClassReading& reading, const std::string& dropped) {
  const bool orderGuessed = namesNeitherOrder(reading.identData);
  std::string text;
  if (reading.guessed()) {
    text += "EI_CLASS " + decimal(reading.identClass) +
            " names neither class, so the header is read as " + decimal(reading.elfClass) + "-bit" +
            dropped + (orderGuessed ? "; " : "");
  }
  if (orderGuessed) {
    text += orderText(reading.identData, "its fields are");
  }
  return text;
}

// " (EI_CLASS 0 names neither class, so the header is read as 32-bit: read
// as 64-bit, e_shentsize 40 is below 64)" after a refusal that follows a
// guessed class, and the byte order read when EI_DATA names neither;
// nothing when EI_CLASS names the class and EI_DATA the byte order.
std::string classText(const ClassChoice& choice, uint64_t imageSize) {
  const std::string text = readingText(
      choice.reading,
      choice.droppedBefore ? ": " + droppedText(*choice.droppedBefore, imageSize) : std::string());
  return text.empty() ? text : " (" + text + ")";
}

}  // namespace

std::string headerReadingText(const ClassReading& reading) { return readingText(reading, {}); }

std::string heldFieldsText(const SectionInFile& section) {
  std::string text;
  if (section.holds(SectionField::kType)) {
    text += ", type " + sectionTypeText(section);
  }
  if (section.holds(SectionField::kOffset)) {
    text += ", sh_offset " + hexText(section.offset);
  }
  if (section.holds(SectionField::kSize)) {
    text += ", sh_size " + decimal(section.size);
  }
  return text;
}

std::string headerFieldsText(const SectionInFile& section) {
  return "(index " + decimal(section.index) + heldFieldsText(section) + ")";
}

bool heldFieldsExplain(const SectionInFile& section) {
  switch (section.shortBy) {
    case BytesShort::kNobits:
    case BytesShort::kNullType:
      return section.holds(SectionField::kType);
    case BytesShort::kOffsetPastEnd:
      return section.holds(SectionField::kOffset);
    case BytesShort::kNone:
    case BytesShort::kCutByEnd:
      break;
  }
  return section.holds(SectionField::kSize);
}

std::string headerCutText(const SectionInFile& section) {
  if (!section.headerCut()) {
    return {};
  }
  return "its header at " + hexText(section.headerAt) + " is cut by the end of the image after " +
         decimal(section.headerBytes) + " of its " + decimal(section.headerSize) +
         " bytes, so the fields from there on read as zero";
}

std::string tableCutText(const tovu_elf::TableExtent& extent) {
  if (!extent.cut()) {
    return {};
  }
  const uint64_t whole = extent.whole;
  const std::string text =
      "the file holds " + decimal(whole) + (whole == 1 ? " whole entry" : " whole entries");
  const std::string size = decimal(extent.entrySize);
  if (whole + 1 == extent.entries) {
    return text + " and " + decimal(extent.firstCutBytes) + " of the " + size + " bytes of entry " +
           decimal(whole) + ", whose missing bytes read as zero";
  }
  // A stride below the header's size: several headers reach past the end.
  return text + "; the end of the image cuts the headers of entries " + decimal(whole) + " to " +
         decimal(extent.entries - 1) + ", entry " + decimal(whole) + "'s after " +
         decimal(extent.firstCutBytes) + " and entry " + decimal(extent.entries - 1) + "'s after " +
         decimal(extent.lastBytes) + " of their " + size +
         " bytes, and their missing bytes read as zero";
}

std::string extendedText(const char* field, const char* zeroField,
                         const std::optional<uint64_t>& held) {
  std::string text = std::string("; ") + field;
  if (held) {
    text += std::string(" with section 0's ") + zeroField + " " + decimal(*held);
  }
  return text + " is extended numbering, which the reader does not read";
}

std::string words(const ShorterThanIdent& facts) {
  return "the image has " + decimal(facts.imageSize) + " bytes, fewer than the 16 of e_ident";
}

// "e_ident starts 7f 45 4c 47, not 7f 45 4c 46".
std::string words(const BadMagic& facts) {
  std::string text = "e_ident starts";
  for (const uint8_t byte : facts.magic) {
    text += ' ' + dumpByte(byte);
  }
  text += ", not";
  for (const uint8_t byte : tovu_elf::layout::kMagic) {
    text += ' ' + dumpByte(byte);
  }
  return text;
}

// "EI_CLASS 0 names neither class: read as 64-bit, e_shentsize 63 is below
// 64; read as 32-bit, ...": every candidate and why it was dropped.
std::string words(const NoClassFits& facts) {
  std::string text = "EI_CLASS " + decimal(facts.identClass);
  text += facts.dropped[1] ? " names neither class: " : ": ";
  const char* separator = "";
  bool entrySizeRead = false;
  for (const std::optional<DroppedClass>& dropped : facts.dropped) {
    if (dropped) {
      text += separator + droppedText(*dropped, facts.imageSize);
      separator = "; ";
      entrySizeRead = entrySizeRead || !dropped->tooShort;
    }
  }
  if (entrySizeRead && namesNeitherOrder(facts.identData)) {
    text += " (" + orderText(facts.identData, "e_shentsize is") + ")";
  }
  return text;
}

std::string words(const PhoffOutsideImage& facts) {
  return "e_phoff " + hexText(facts.phoff) + " is not below the image size " +
         hexText(facts.imageSize) + classText(facts.choice, facts.imageSize);
}

// "e_shstrndx 4 is not below the 4 section entries", and when the table
// holds fewer entries than e_shnum, why: it is cut by the end of the image,
// or e_shoff lies past it.
std::string words(const ShstrndxOutsideTable& facts) {
  const uint64_t entries = facts.entries;
  std::string text =
      "e_shstrndx " + decimal(facts.shstrndx) + " is not below the " + sectionEntries(entries);
  const std::string lastCut = tableCutText(
      tovu_elf::tableExtent(facts.shoff, facts.shentsize, entries, facts.imageSize,
                            tovu_elf::layout::sectionHeaderSize(facts.choice.reading.elfClass)));
  if (entries < facts.shnum && facts.shoff >= facts.imageSize) {
    text += ": e_shoff " + hexText(facts.shoff) + " is not below the image size " +
            hexText(facts.imageSize) + ", so none of the e_shnum " + decimal(facts.shnum) +
            " entries is in the file";
  } else if (entries < facts.shnum) {
    text += (lastCut.empty() ? " in the file: " : " read: " + lastCut + "; ") + "e_shnum is " +
            decimal(facts.shnum) + ", and the table at e_shoff " + hexText(facts.shoff) +
            " with e_shentsize " + decimal(facts.shentsize) +
            " is cut by the end of the image at " + hexText(facts.imageSize);
  }
  if (facts.sectionZeroSize && *facts.sectionZeroSize != 0) {
    text += extendedText("e_shnum 0", "sh_size", facts.sectionZeroSize);
  }
  if (facts.shstrndx == tovu_elf::layout::kShnXindex) {
    text += extendedText("e_shstrndx 0xffff", "sh_link", facts.sectionZeroLink);
  }
  return text + classText(facts.choice, facts.imageSize);
}

// "the program header table at e_phoff 0x40 with e_phnum 3 and e_phentsize
// 56 ends at 0xe8, past the end of the image at 0xa0".
std::string words(const PhdrsPastEnd& facts) {
  return "the program header table at e_phoff " + hexText(facts.phoff) + " with e_phnum " +
         decimal(facts.phnum) + " and e_phentsize " + decimal(facts.phentsize) + " ends at " +
         hexText(facts.phoff + uint64_t{facts.phnum} * facts.phentsize) +
         ", past the end of the image at " + hexText(facts.imageSize) +
         (facts.phnum == tovu_elf::layout::kPnXnum
              ? extendedText("e_phnum 0xffff", "sh_info", facts.sectionZeroInfo)
              : std::string());
}

// "the section name table (section 4) does not end in a zero byte: the name
// at offset 0x1c runs to the table's end at 0x20, so the name of section 2
// is cut there".
std::string words(const NameTableUnterminated& facts) {
  std::string text = "the section name table (section " + decimal(facts.shstrndx) +
                     ") does not end in a zero byte: the name at offset " +
                     hexText(facts.lastName) + " runs to the table's end at " +
                     hexText(facts.inFile);
  text += facts.named < facts.sectionCount
              ? ", so the name of section " + decimal(facts.named) + " is cut there"
              : ", and no section is named from it";
  if (facts.inFile < facts.headerSize) {
    text += " (the file holds " + decimal(facts.inFile) + " of its sh_size " +
            bytes(facts.headerSize) + ")";
  }
  return text;
}

}  // namespace tovu_reason
