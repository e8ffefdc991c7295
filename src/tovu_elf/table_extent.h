// How the entries of a section table lie in the file, as the reader reads
// them: the header of entry i at e_shoff + i * e_shentsize, one entry for
// each header whose first byte the file holds, up to e_shnum. The table walk
// counts its entries here, and what is said of a table the image cuts takes
// its counts from here too, so that both go by the same stride.
#ifndef TOVU_ELF_TABLE_EXTENT_H
#define TOVU_ELF_TABLE_EXTENT_H

#include <algorithm>
#include <cstdint>

namespace tovu_elf {

// The entries the walk reads.
constexpr uint64_t entriesRead(uint64_t shoff, uint16_t shentsize, uint64_t shnum,
                               uint64_t imageSize) {
  if (shoff >= imageSize) {
    return 0;
  }
  if (shentsize == 0) {
    return shnum;
  }
  return std::min<uint64_t>(shnum, (imageSize - shoff - 1) / shentsize + 1);
}

// The bytes of a header of `entrySize` bytes at `offset` that the file holds.
constexpr uint64_t headerBytesAt(uint64_t offset, unsigned entrySize, uint64_t imageSize) {
  return offset < imageSize ? std::min<uint64_t>(entrySize, imageSize - offset) : 0;
}

struct TableExtent {
  uint64_t entries;        // read
  uint64_t whole;          // of them, those whose header is all in the file: the first ones
  uint64_t firstCutBytes;  // of entry `whole`'s header in the file, when it is read
  uint64_t lastBytes;      // of the last entry's header in the file
  unsigned entrySize;      // of a section header of the class: 40 or 64

  bool cut() const { return whole < entries; }
};

// Each entry's header lies at or after the one before, so the whole ones
// come first, and with a stride below the header's size several may be cut.
constexpr TableExtent tableExtent(uint64_t shoff, uint16_t shentsize, uint64_t entries,
                                  uint64_t imageSize, unsigned entrySize) {
  TableExtent extent{entries, 0, 0, 0, entrySize};
  if (entries == 0) {
    return extent;
  }
  const auto offsetOf = [&](uint64_t index) { return shoff + uint64_t{shentsize} * index; };
  if (headerBytesAt(shoff, entrySize, imageSize) == entrySize) {
    extent.whole = shentsize == 0 ? entries
                                  : std::min<uint64_t>(
                                        entries, (imageSize - shoff - entrySize) / shentsize + 1);
  }
  if (extent.whole < entries) {
    extent.firstCutBytes = headerBytesAt(offsetOf(extent.whole), entrySize, imageSize);
  }
  extent.lastBytes = headerBytesAt(offsetOf(entries - 1), entrySize, imageSize);
  return extent;
}

}  // namespace tovu_elf

#endif  // TOVU_ELF_TABLE_EXTENT_H
