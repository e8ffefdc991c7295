#include "kernel/kernel_buffers.h"

#include <cstdlib>
#include <cstring>

#include "kernel/local_block.h"
#include "kernel/partly_in_file.h"
#include "kernel/size_limit.h"
#include "tovu_elf/elf_handle.h"

namespace tovu_kernel {

namespace {

using tovu_reason::AllocationFailed;
using tovu_reason::AllocationFor;
using tovu_reason::Outcome;
using tovu_reason::Reason;

// The bytes of a section that are copied out of the image, unless there
// are more than a size field holds. Fewer bytes in the file than sh_size are
// copied as they are, with a note.
Outcome<TOVUELFSection> copyableSection(TOVUELF* elf, KernelSection section,
                                        tovu_reason::Notes& notes) {
  const TOVUELFSection view = tovuELFGetSection_ci(elf, kernelSectionName(section));
  if (view.size > kLargestSize) {
    return Reason(tovu_reason::KernelSectionTooLarge{section, view.size});
  }
  notePartlyInFile(elf, section, view, notes);
  return view;
}

void copyInto(uint8_t* destination, TOVUELFSection view) {
  if (view.size != 0) {
    std::memcpy(destination, view.data, view.size);
  }
}

// The header size of ".bss" or ".heap", which needs no contents in the image
// and so may state any 64-bit size; refused when it does not fit 32 bits.
Outcome<uint64_t> reservedSection(TOVUELF* elf, KernelSection section) {
  const uint64_t size = tovuELFGetSectionSize_ci(elf, kernelSectionName(section));
  if (size > kLargestSize) {
    return Reason(tovu_reason::KernelSectionTooLarge{section, size});
  }
  return size;
}

}  // namespace

void* allocateBytes(uint64_t size) { return std::malloc(size == 0 ? 1 : size); }

Outcome<CopiedBlock> copySection(TOVUELF* elf, KernelSection section, tovu_reason::Notes& notes) {
  const Outcome<TOVUELFSection> view = copyableSection(elf, section, notes);
  if (!view.ok()) {
    return view.reason();
  }
  const uint64_t size = view.value().size;
  void* block = allocateBytes(size);
  if (block == nullptr) {
    return Reason(AllocationFailed{AllocationFor::kSectionCopy, size, section});
  }
  copyInto(static_cast<uint8_t*>(block), view.value());
  return CopiedBlock{block, static_cast<uint32_t>(size)};
}

Outcome<uint32_t> buildLocalBlock(TOVUELF* elf, ciLinkOutBinary& binary,
                                  tovu_reason::Notes& notes) {
  const Outcome<TOVUELFSection> data = copyableSection(elf, KernelSection::kData, notes);
  if (!data.ok()) {
    return data.reason();
  }
  const Outcome<TOVUELFSection> mapData = copyableSection(elf, KernelSection::kMapData, notes);
  if (!mapData.ok()) {
    return mapData.reason();
  }
  const Outcome<TOVUELFSection> mapRodata = copyableSection(elf, KernelSection::kMapRodata, notes);
  if (!mapRodata.ok()) {
    return mapRodata.reason();
  }
  const Outcome<LocalBlockLayout> laidOut =
      layOutLocalBlock(data.value().size, mapData.value().size, mapRodata.value().size);
  if (!laidOut.ok()) {
    return laidOut.reason();
  }
  const LocalBlockLayout& layout = laidOut.value();
  const Outcome<uint64_t> bss = reservedSection(elf, KernelSection::kBss);
  if (!bss.ok()) {
    return bss.reason();
  }
  const Outcome<uint64_t> heap = reservedSection(elf, KernelSection::kHeap);
  if (!heap.ok()) {
    return heap.reason();
  }
  const Outcome<uint32_t> memSize = localMemSize(layout.size, bss.value(), heap.value());
  if (!memSize.ok()) {
    return memSize.reason();
  }
  binary.local = std::calloc(layout.size == 0 ? 1 : layout.size, 1);
  if (binary.local == nullptr) {
    return Reason(AllocationFailed{AllocationFor::kLocalBlock, layout.size});
  }
  auto* block = static_cast<uint8_t*>(binary.local);
  copyInto(block, data.value());
  copyInto(block + layout.mapDataOffset, mapData.value());
  copyInto(block + layout.mapRodataOffset, mapRodata.value());
  binary.localSize = layout.size;
  return memSize.value();
}

}  // namespace tovu_kernel
