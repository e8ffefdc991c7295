// The ELF container reader: decides whether bytes are an acceptable device
// image container and exposes its header and section table.
//
// The reader keeps the image in one place (a private heap copy, or bytes the
// caller guarantees to outlive it) and every section's name and contents are
// views into that one place. Nothing is copied per section, and an entry of
// the section table keeps only what later steps read (32 bytes): the full
// header is decoded from the image again when someone asks for it. So an
// image whose section headers all read the same bytes (a zero e_shentsize
// with the largest e_shnum) costs at most 2 MiB of table, whatever it claims.
#ifndef TOVU_ELF_ELF_READER_H
#define TOVU_ELF_ELF_READER_H

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "reason/reason.h"
#include "tovu_elf/byte_span.h"
#include "tovu_elf/elf_headers.h"
#include "tovu_elf/table_room.h"

namespace tovu_elf {

// What the steps after the read take from a section: its contents, its
// sh_size and its name.
struct SectionEntry {
  const uint8_t* contents = nullptr;  // into the image; null when none are in the file
  uint64_t contentsSize = 0;
  uint64_t size = 0;        // sh_size
  uint32_t nameOffset = 0;  // into the section-name table
  uint32_t nameLength = 0;  // kLongName: at least that long, measured when needed

  static constexpr uint32_t kLongName = std::numeric_limits<uint32_t>::max();
};

class ElfReader {
 public:
  // A reader over a private copy of `image`, not yet read. Throws
  // std::bad_alloc when the copy cannot be made.
  static std::unique_ptr<ElfReader> copyOf(ByteSpan image);
  // A reader over `image` itself, not yet read; the bytes must outlive it.
  static std::unique_ptr<ElfReader> overBytes(ByteSpan image);
  // The same where the caller keeps it, for a reading that ends before the
  // call that made it; its section table takes `room`'s block when it fits.
  explicit ElfReader(ByteSpan image, TableRoom* room = nullptr)
      : image_(image), sections_(TableAllocator<SectionEntry>(room)) {}
  // Makes this reader the one overBytes(image) gives, keeping the room its
  // table took: for a caller that reads many images one after another.
  void startOver(ByteSpan image);

  // Reads the container in the reader's bytes, once, or gives the rule that
  // rejected it. The caller holds the reader either way, so a refused
  // reader still shows what it read (tableRead()).
  tovu_reason::Outcome<> read();

  ElfReader(const ElfReader&) = delete;
  ElfReader& operator=(const ElfReader&) = delete;
  ~ElfReader() = default;

  const FileHeader& header() const { return header_; }
  // Whether a header was accepted and the section table read by it; until
  // then header() is all zero and the table is empty.
  bool tableRead() const { return header_.elfClass != 0; }
  // The bytes every section view points into.
  ByteSpan image() const { return image_; }

  // The section table as read, entry by entry, for callers that show it;
  // `index` is below sectionCount().
  size_t sectionCount() const { return sections_.size(); }
  SectionHeader sectionHeader(size_t index) const;
  std::string_view sectionName(size_t index) const { return nameOf(sections_[index]); }
  ByteSpan sectionContents(size_t index) const { return contentsOf(sections_[index]); }
  // sh_size as the table's entry keeps it: sectionHeader(index).size without
  // decoding the header again.
  uint64_t sectionSize(size_t index) const { return sections_[index].size; }

  // What the file holds of section `index`, and why fewer bytes than its
  // sh_size when it holds fewer.
  tovu_reason::SectionInFile sectionInFile(size_t index) const;
  // The first section of `name` as sectionInFile states it, or why no
  // section has the name.
  tovu_reason::SectionLookup lookUp(std::string_view name) const;

  // The index of an entry the reader gave (findSection, findSections).
  size_t indexOf(const SectionEntry& entry) const {
    return static_cast<size_t>(&entry - sections_.data());
  }

  // What the read accepted although the file lacks it, as notes: a program
  // header table that runs past the end of the image, a name table whose
  // last name has no zero byte. Looked for only when asked, so a load pays
  // nothing for them.
  void noteLosses(tovu_reason::Notes& notes) const;

  // First section in table order whose name has exactly these bytes.
  const SectionEntry* findSection(std::string_view name) const;
  // The most names findSections takes at once, and the most bytes each may
  // have: the names sought are a set of bits, and so are their lengths.
  static constexpr size_t kMostNamesSought = 32;
  static constexpr size_t kLongestNameSought = 63;
  // The first section of each of `count` names, in one pass over the table;
  // found[k] is null when no section has names[k]. At most kMostNamesSought
  // names, each of at most kLongestNameSought bytes.
  void findSections(const std::string_view* names, size_t count, const SectionEntry** found) const;

  std::string_view nameOf(const SectionEntry& entry) const;
  static ByteSpan contentsOf(const SectionEntry& entry) {
    return ByteSpan(entry.contents, entry.contentsSize);
  }

 private:
  void readSectionTable(const FileHeader& header);
  template <bool Is64, bool BigEndian>
  void walkSectionTable(const FileHeader& header, size_t count);
  void nameSections(ByteSpan nameTable);
  [[gnu::cold]] tovu_reason::Reason unterminatedNameTable() const;
  [[gnu::cold]] tovu_reason::Reason shstrndxOutsideTable(
      const tovu_reason::ClassChoice& choice) const;
  uint64_t headerOffset(size_t index) const;
  // Section 0's header at e_shoff, when the file holds all of it: extended
  // numbering would take its numbers from there, which the words alone
  // read. None with e_shoff 0 and e_shnum 0, where the ELF header stands.
  std::optional<SectionHeader> sectionZero() const;
  // The bytes of the last entry's header in the file: a whole header, or
  // the part before the end of the image.
  uint32_t lastEntryBytes() const;

  std::unique_ptr<uint8_t[]> ownedImage_;  // null when the image is borrowed
  ByteSpan image_;
  FileHeader header_;
  ByteSpan nameTable_;  // contents of section e_shstrndx; empty when it is 0
  std::vector<SectionEntry, TableAllocator<SectionEntry>> sections_;
};

}  // namespace tovu_elf

#endif  // TOVU_ELF_ELF_READER_H
