// The differences between two kernels' image copies, named by the sections
// of the tool's own reading of each copy.
#ifndef TOVU_TOOL_COPY_DIFF_H
#define TOVU_TOOL_COPY_DIFF_H

#include <cstdint>
#include <memory>
#include <vector>

#include "absl/types/span.h"
#include "compare/difference_list.h"
#include "tovu_elf/elf_reader.h"

namespace tovu_tool {

// Compares the image copies of pairs of kernels, one pair after another,
// keeping the room it works in from one pair to the next.
class CopyDiff {
 public:
  CopyDiff();
  ~CopyDiff();
  CopyDiff(const CopyDiff&) = delete;
  CopyDiff& operator=(const CopyDiff&) = delete;

  // For copies that differ (those of two images that differ: each is its
  // image byte for byte). Appends the copy's size, then per section (by name, in the old copy's
  // order, then the sections only the new one has) one that is added,
  // removed, resized or holds other bytes, then one difference for every
  // byte outside every section, compared in file order. Each reader is the
  // container reader's reading of its copy, null when it refused the copy
  // (kernel creation loaded it, so it does not): then only the copies'
  // bytes are compared.
  // The first `alike` bytes of the two copies are known to be the same.
  void diff(absl::Span<const uint8_t> oldCopy, const tovu_elf::ElfReader* oldReader,
            absl::Span<const uint8_t> newCopy, const tovu_elf::ElfReader* newReader, size_t alike,
            DifferenceList& out);

 private:
  struct Room;
  std::unique_ptr<Room> room_;
};

}  // namespace tovu_tool

#endif
