#include "tovu_elf/elf_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>

#include "tovu_elf/section_bytes.h"
#include "tovu_elf/table_extent.h"
#include "yarro_lib/io/mem_reader.h"

namespace tovu_elf {

namespace {

using tovu_reason::ClassChoice;
using tovu_reason::ClassReading;
using tovu_reason::DroppedClass;
using tovu_reason::Outcome;
using tovu_reason::Reason;

// Every class the header may be read as, in the order they are tried. A
// class byte that names neither leaves both open, 64-bit first.
struct CandidateClasses {
  std::array<unsigned, 2> classes;
  size_t count;
  const unsigned* begin() const { return classes.data(); }
  const unsigned* end() const { return classes.data() + count; }
  size_t size() const { return count; }
};

CandidateClasses candidateClasses(uint8_t identClass) {
  if (identClass == layout::kClass32) return {{32, 0}, 1};
  if (identClass == layout::kClass64) return {{64, 0}, 1};
  return {{64, 32}, 2};
}

// With a guessed class, the section-header entry size must fit that class's
// layout: 40 to 63 bytes for 32-bit, at least 64 for 64-bit.
// How a refusal after the choice of a class read the header. Made once,
// off the path of an image that loads.
[[gnu::cold]] ClassChoice choiceOf(const std::array<uint8_t, layout::kIdentSize>& ident,
                                   unsigned elfClass,
                                   const std::optional<DroppedClass>& droppedBefore) {
  return ClassChoice{ClassReading{ident[layout::kIdentClass], elfClass, ident[layout::kIdentData]},
                     droppedBefore};
}

bool entrySizeFitsClass(uint16_t shentsize, unsigned elfClass) {
  return elfClass == 32 ? shentsize >= 40 && shentsize < 64 : shentsize >= 64;
}

// The bytes of a section that lie in the file (sectionBytes). The entry is
// filled where it lies, since a copy of an entry assembled field by field
// stalls on the partial stores it is made of. Inlined always: g++ -O2
// otherwise calls it for each entry of the table walk, and the queries take
// a tenth longer (queries/ in bench/).
[[gnu::always_inline]] inline void fillEntry(SectionEntry& entry, ByteSpan image,
                                             const SectionFacts& header) {
  entry.size = header.size;
  entry.nameOffset = header.name;
  const SectionBytes bytes = sectionBytes(image.size(), header.type, header.offset, header.size);
  if (bytes.size != 0) {
    entry.contents = image.data() + bytes.offset;
    entry.contentsSize = bytes.size;
  }
}

// How many section entries the table walk creates: one per header from
// e_shoff while the index is below e_shnum and the offset inside the image.
// Counted before anything is allocated, from the bytes that are there.
size_t sectionEntryCount(const FileHeader& header, uint64_t imageSize) {
  return static_cast<size_t>(entriesRead(header.shoff, header.shentsize, header.shnum, imageSize));
}

// Length of the name at `offset` in the name table: up to the first zero
// byte or the end of the table, whichever comes first; 0 when the offset is
// not inside the table.
uint64_t nameLengthAt(ByteSpan nameTable, uint64_t offset) {
  if (offset >= nameTable.size()) {
    return 0;
  }
  const uint8_t* start = nameTable.data() + offset;
  const uint64_t left = nameTable.size() - offset;
  const void* zero = std::memchr(start, 0, static_cast<size_t>(left));
  return zero == nullptr ? left : static_cast<uint64_t>(static_cast<const uint8_t*>(zero) - start);
}

// Few buckets: the table is cleared on every call, and the length test
// before it has already passed over most entries.
constexpr size_t kNameBuckets = 16;

// Names that share a prefix (".tovu.dbg.") mostly differ in their length or
// their last byte.
size_t nameBucket(std::string_view name) {
  const auto last = name.empty() ? 0U : static_cast<unsigned char>(name.back());
  return (name.size() * 7 + last) % kNameBuckets;
}

}  // namespace

std::unique_ptr<ElfReader> ElfReader::copyOf(ByteSpan image) {
  std::unique_ptr<ElfReader> reader(new ElfReader(ByteSpan()));
  if (!image.empty()) {
    // Not value-initialised: every byte is written by the copy right away.
    reader->ownedImage_.reset(new uint8_t[image.size()]);
    std::memcpy(reader->ownedImage_.get(), image.data(), image.size());
  }
  reader->image_ = ByteSpan(reader->ownedImage_.get(), image.size());
  return reader;
}

std::unique_ptr<ElfReader> ElfReader::overBytes(ByteSpan image) {
  return std::unique_ptr<ElfReader>(new ElfReader(image));
}

void ElfReader::startOver(ByteSpan image) {
  ownedImage_.reset();
  image_ = image;
  header_ = FileHeader{};
  nameTable_ = ByteSpan();
  sections_.clear();
}

Outcome<> ElfReader::read() {
  const ByteSpan image = image_;
  const uint64_t imageSize = image.size();
  std::array<uint8_t, layout::kIdentSize> ident{};
  yarro_lib::io::MemReader reader(image.data(), imageSize);
  if (reader.read(ident.data(), ident.size()) < ident.size()) {
    return Reason(tovu_reason::ShorterThanIdent{imageSize});
  }
  if (std::memcmp(ident.data(), layout::kMagic, sizeof layout::kMagic) != 0) {
    return Reason(tovu_reason::BadMagic{{ident[0], ident[1], ident[2], ident[3]}});
  }
  const bool bigEndian = ident[layout::kIdentData] != layout::kDataLittleEndian;
  const CandidateClasses candidates = candidateClasses(ident[layout::kIdentClass]);

  std::array<std::optional<DroppedClass>, 2> dropped{};
  size_t droppedCount = 0;
  for (const unsigned elfClass : candidates) {
    if (imageSize < layout::fileHeaderSize(elfClass)) {
      dropped[droppedCount++] = DroppedClass{elfClass, true, 0};
      continue;
    }
    const FileHeader header = decodeFileHeader(image, elfClass, bigEndian);
    if (candidates.size() > 1 && !entrySizeFitsClass(header.shentsize, elfClass)) {
      dropped[droppedCount++] = DroppedClass{elfClass, false, header.shentsize};
      continue;
    }

    // From here on the candidate is either accepted or the image is rejected.
    // A refusal says which class the header was read with, and why the one
    // tried before it was dropped: with a guessed class, that is the cause.
    header_ = header;
    readSectionTable(header);
    if (header.shstrndx != 0) {
      if (header.shstrndx >= sections_.size()) {
        return shstrndxOutsideTable(choiceOf(ident, elfClass, dropped[0]));
      }
      nameSections(contentsOf(sections_[header.shstrndx]));
    }

    // Program headers play no part beyond this and the notes of noteLosses:
    // nothing reads segments.
    if (header.phoff >= imageSize) {
      return Reason(tovu_reason::PhoffOutsideImage{header.phoff, imageSize,
                                                   choiceOf(ident, elfClass, dropped[0])});
    }
    return tovu_reason::Done{};
  }
  return Reason(tovu_reason::NoClassFits{ident[layout::kIdentClass], imageSize, dropped,
                                         ident[layout::kIdentData]});
}

void ElfReader::readSectionTable(const FileHeader& header) {
  sections_.clear();
  const size_t count = sectionEntryCount(header, image_.size());
  if (count == 0) {
    return;
  }
  if (header.shentsize == 0) {
    // Every entry reads the header at e_shoff: read it once.
    SectionEntry entry;
    fillEntry(entry, image_,
              sectionFactsOf(
                  decodeSectionHeader(image_, header.shoff, header.elfClass, header.bigEndian)));
    sections_.assign(count, entry);
    return;
  }
  sections_.reserve(count);
  if (header.elfClass == 64) {
    header.bigEndian ? walkSectionTable<true, true>(header, count)
                     : walkSectionTable<true, false>(header, count);
  } else {
    header.bigEndian ? walkSectionTable<false, true>(header, count)
                     : walkSectionTable<false, false>(header, count);
  }
}

template <bool Is64, bool BigEndian>
void ElfReader::walkSectionTable(const FileHeader& header, size_t count) {
  const uint64_t headerSize = layout::sectionHeaderSize(Is64 ? 64 : 32);
  uint64_t offset = header.shoff;
  for (size_t i = 0; i < count; ++i) {
    // Only the last header can be cut short by the end of the image.
    const yarro_lib::io::MemReader entry(image_.data() + offset, image_.size() - offset);
    const SectionFacts facts =
        entry.has(headerSize)
            ? sectionFactsOf<Is64, BigEndian>(entry)
            : sectionFactsOf(decodeSectionHeader(image_, offset, header.elfClass, BigEndian));
    fillEntry(sections_.emplace_back(), image_, facts);
    offset += header.shentsize;  // stays inside the image for the entries counted
  }
}

void ElfReader::nameSections(ByteSpan nameTable) {
  nameTable_ = nameTable;
  uint32_t lastOffset = 0;
  uint32_t lastLength = 0;
  bool measured = false;
  for (SectionEntry& entry : sections_) {
    // Equal offsets give equal names; an image of repeated headers measures once.
    if (!measured || entry.nameOffset != lastOffset) {
      const uint64_t length = nameLengthAt(nameTable, entry.nameOffset);
      lastOffset = entry.nameOffset;
      lastLength = static_cast<uint32_t>(std::min<uint64_t>(length, SectionEntry::kLongName));
      measured = true;
    }
    entry.nameLength = lastLength;
  }
}

std::string_view ElfReader::nameOf(const SectionEntry& entry) const {
  if (entry.nameLength == 0) {
    return std::string_view();
  }
  const char* start = reinterpret_cast<const char*>(nameTable_.data()) + entry.nameOffset;
  const uint64_t length = entry.nameLength == SectionEntry::kLongName
                              ? nameLengthAt(nameTable_, entry.nameOffset)
                              : entry.nameLength;
  return std::string_view(start, static_cast<size_t>(length));
}

uint64_t ElfReader::headerOffset(size_t index) const {
  return header_.shoff + uint64_t{header_.shentsize} * index;
}

SectionHeader ElfReader::sectionHeader(size_t index) const {
  return decodeSectionHeader(image_, headerOffset(index), header_.elfClass, header_.bigEndian);
}

const SectionEntry* ElfReader::findSection(std::string_view name) const {
  // One name: the length decides almost every comparison, and names that
  // share a prefix (".tovu.") mostly differ in their last byte.
  for (const SectionEntry& entry : sections_) {
    if (entry.nameLength != name.size() && entry.nameLength != SectionEntry::kLongName) {
      continue;
    }
    const std::string_view candidate = nameOf(entry);
    if (candidate.size() == name.size() && (name.empty() || candidate.back() == name.back()) &&
        candidate == name) {
      return &entry;
    }
  }
  return nullptr;
}

void ElfReader::findSections(const std::string_view* names, size_t count,
                             const SectionEntry** found) const {
  std::fill(found, found + count, nullptr);
  // The names sought, by a bucket of their length and last byte: an entry is
  // compared only with the names of its bucket, and an entry whose length no
  // name has is passed over without a look at its name.
  std::array<uint32_t, kNameBuckets> candidates{};
  uint64_t lengths = 0;
  for (size_t k = 0; k < count; ++k) {
    candidates[nameBucket(names[k])] |= uint32_t{1} << k;
    lengths |= uint64_t{1} << names[k].size();
  }
  size_t missing = count;
  for (const SectionEntry& entry : sections_) {
    if (entry.nameLength > kLongestNameSought || ((lengths >> entry.nameLength) & 1) == 0) {
      continue;
    }
    // The length is below kLongName here, so it is the name's own.
    const std::string_view name =
        entry.nameLength == 0
            ? std::string_view()
            : std::string_view(reinterpret_cast<const char*>(nameTable_.data()) + entry.nameOffset,
                               entry.nameLength);
    for (uint32_t bits = candidates[nameBucket(name)]; bits != 0; bits &= bits - 1) {
      const auto k = static_cast<size_t>(__builtin_ctz(bits));
      if (found[k] == nullptr && name == names[k]) {
        found[k] = &entry;
        if (--missing == 0) {
          return;
        }
      }
    }
  }
}

}  // namespace tovu_elf
