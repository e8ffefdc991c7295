// What the container reader states of what it read, off the path of an
// image that loads whole: the notes of the losses it accepted, what the file
// holds of a section, and why no section has a name. Built for size, as the
// words that show them are.
#include <algorithm>
#include <cstdint>
#include <optional>

#include "tovu_elf/elf_reader.h"
#include "tovu_elf/section_bytes.h"
#include "tovu_elf/table_extent.h"

namespace tovu_elf {

namespace {

using tovu_reason::ClassChoice;
using tovu_reason::Reason;

// A field of section 0's header, when the file holds all of it.
template <typename Field>
std::optional<uint64_t> zeroField(const std::optional<SectionHeader>& zero,
                                  Field SectionHeader::*field) {
  // An absent header stays an absent value, so a note can tell "not in the file" from a field that
  // holds zero.
  if (!zero) {
    return std::nullopt;
  }
  return (*zero).*field;
}

}  // namespace

void ElfReader::noteLosses(tovu_reason::Notes& notes) const {
  const uint64_t imageSize = image_.size();
  // e_phoff is below the image size, or the read refused the image.
  const uint64_t tableBytes = uint64_t{header_.phnum} * header_.phentsize;
  // The subtraction cannot wrap, while adding the table's size to e_phoff could. With 1000 bytes
  // of image, e_phoff 900 and 2 entries of 56 bytes, 112 exceeds the 100 left and the loss is
  // noted.
  if (tableBytes > imageSize - header_.phoff) {
    // With e_phnum at the PN_XNUM escape, ELF keeps the real count in section 0's sh_info. It is
    // only reported here; the extent above goes by the raw e_phnum.
    notes.add(tovu_reason::PhdrsPastEnd{header_.phoff, header_.phnum, header_.phentsize, imageSize,
                                        header_.phnum == layout::kPnXnum
                                            ? zeroField(sectionZero(), &SectionHeader::info)
                                            : std::nullopt});
  }
  // The emptiness test must come first: back() needs a byte to read.
  if (!nameTable_.empty() && nameTable_.back() != 0) {
    notes.add(unterminatedNameTable());
  }
}

// Needs a name table with bytes, as noteLosses checks, because e_shstrndx is used below as an
// index into the table.
Reason ElfReader::unterminatedNameTable() const {
  // The last name begins after the last zero byte, or at the table's start.
  const uint64_t tableSize = nameTable_.size();
  uint64_t lastName = tableSize;
  // For the ten bytes 0 ".text" 0 ".da" the scan stops at 7; with no zero byte at all it stops at
  // 0.
  while (lastName != 0 && nameTable_[lastName - 1] != 0) {
    --lastName;
  }
  // The section count stands for "no section's name lies in the unterminated tail".
  size_t named = sections_.size();
  for (size_t i = 0; i < sections_.size(); ++i) {
    // A name may start inside the tail as well as at its first byte, so this tests a range; an
    // offset past the table names nothing.
    if (sections_[i].nameOffset >= lastName && sections_[i].nameOffset < tableSize) {
      named = i;
      break;
    }
  }
  return Reason(tovu_reason::NameTableUnterminated{header_.shstrndx, tableSize,
                                                   sections_[header_.shstrndx].size, lastName,
                                                   named, sections_.size()});
}

std::optional<SectionHeader> ElfReader::sectionZero() const {
  const unsigned size = layout::sectionHeaderSize(header_.elfClass);
  // The offset is tested before the subtraction, which would otherwise wrap. The header is taken
  // from the image and not from sections_, which has no entry when e_shnum is 0.
  if ((header_.shoff == 0 && header_.shnum == 0) || header_.shoff >= image_.size() ||
      image_.size() - header_.shoff < size) {
    return std::nullopt;
  }
  return decodeSectionHeader(image_, header_.shoff, header_.elfClass, header_.bigEndian);
}

Reason ElfReader::shstrndxOutsideTable(const ClassChoice& choice) const {
  const std::optional<SectionHeader> zero = sectionZero();
  // Section 0's fields are given only where the ELF header defers to them: sh_link for an escaped
  // e_shstrndx, sh_size for an e_shnum of 0.
  return Reason(tovu_reason::ShstrndxOutsideTable{
      header_.shstrndx, sections_.size(), lastEntryBytes(), header_.shnum, header_.shoff,
      header_.shentsize, image_.size(), choice,
      header_.shstrndx == layout::kShnXindex ? zeroField(zero, &SectionHeader::link) : std::nullopt,
      header_.shnum == 0 ? zeroField(zero, &SectionHeader::size) : std::nullopt});
}

uint32_t ElfReader::lastEntryBytes() const {
  const unsigned entrySize = layout::sectionHeaderSize(header_.elfClass);
  // An empty table has no last entry, and its size minus one would wrap.
  return sections_.empty() ? 0
                           : static_cast<uint32_t>(headerBytesAt(headerOffset(sections_.size() - 1),
                                                                 entrySize, image_.size()));
}

tovu_reason::SectionInFile ElfReader::sectionInFile(size_t index) const {
  const unsigned elfClass = header_.elfClass;
  const unsigned headerSize = layout::sectionHeaderSize(elfClass);
  const SectionHeader header = sectionHeader(index);
  // The same rule the table walk applies, so these facts agree with the entry's contents.
  const SectionBytes bytes = sectionBytes(image_.size(), header.type, header.offset, header.size);
  tovu_reason::SectionInFile facts{};
  facts.headerAt = headerOffset(index);
  facts.offset = header.offset;
  facts.size = header.size;
  facts.inFile = bytes.size;
  facts.imageSize = image_.size();
  facts.index = static_cast<uint32_t>(index);
  facts.type = header.type;
  facts.machine = header_.machine;
  const auto headerBytes =
      static_cast<uint32_t>(headerBytesAt(facts.headerAt, headerSize, image_.size()));
  facts.headerBytes = static_cast<uint8_t>(headerBytes);
  facts.headerSize = static_cast<uint8_t>(headerSize);
  static_assert(
      static_cast<unsigned>(tovu_reason::SectionField::kEntsize) + 1 == layout::kSectionFieldCount,
      "SectionField lists the header's fields");
  unsigned held = 0;
  // Counts the leading fields that lie whole in the file. A 64-bit header cut after 20 bytes holds
  // sh_name, sh_type and sh_flags, so held is 3 and the mask below is 7.
  while (held < layout::kSectionFieldCount &&
         layout::sectionFieldEnd(held, elfClass) <= headerBytes) {
    ++held;
  }
  facts.heldFields = static_cast<uint16_t>((1U << held) - 1);
  facts.shortBy = bytes.shortBy;
  return facts;
}

tovu_reason::SectionLookup ElfReader::lookUp(std::string_view name) const {
  namespace absence = tovu_reason::absence;
  if (const SectionEntry* entry = findSection(name)) {
    return sectionInFile(indexOf(*entry));
  }
  const uint64_t imageSize = image_.size();
  const size_t count = sections_.size();
  // The causes are tested from the table as a whole down to its names, and the first that applies
  // is the answer.
  if (count == 0) {
    return absence::NoSectionTable{
        header_.shoff, imageSize, header_.shnum,
        header_.shnum == 0 ? zeroField(sectionZero(), &SectionHeader::size) : std::nullopt};
  }
  // With a zero stride every entry is the same header, and the walk reads all e_shnum of them, so
  // the cut test below could not catch this.
  if (header_.shentsize == 0) {
    return absence::RepeatedHeader{header_.shnum, header_.shoff};
  }
  // With 1000 bytes of image, e_shoff 900 and a stride of 64, two headers begin in the file; an
  // e_shnum of 5 is then cut short.
  if (count < header_.shnum) {
    return absence::TableCutShort{
        count,         lastEntryBytes(), layout::sectionHeaderSize(header_.elfClass),
        header_.shnum, header_.shoff,    header_.shentsize,
        imageSize};
  }
  if (header_.shstrndx == 0) {
    return absence::NoNameTable{count};
  }
  if (nameTable_.empty()) {
    return absence::NameTableWithoutBytes{sectionInFile(header_.shstrndx)};
  }
  // Both the name table's bytes in the file and its sh_size are given, since a name may have been
  // in a part the file lacks.
  return absence::NotInTable{count, header_.shstrndx, nameTable_.size(),
                             sections_[header_.shstrndx].size};
}

}  // namespace tovu_elf
