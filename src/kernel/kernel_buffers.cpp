#include "kernel/kernel_buffers.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/local_block.h"
#include "kernel/size_limit.h"
#include "tovu_elf/elf_handle.h"

namespace tovu_kernel {

namespace {

using yarro_lib::DiagCode;

// The bytes of a section that are copied out of the image: empty when the
// view cannot be copied (bytes claimed without a pointer, or more than a size
// field holds).
std::optional<TOVUELFSection> copyableSection(TOVUELF* elf, const char* name,
                                              const KernelReport& report) {
  const TOVUELFSection view = tovuELFGetSection_ci(elf, name);
  if (view.data == nullptr && view.size != 0) {
    report.refuse(DiagCode::kKernelSectionWithoutBytes, [&] {
      return "section " + std::string(name) + " has a view of " + bytes(view.size) +
             " but no bytes";
    });
    return std::nullopt;
  }
  if (view.size > kLargestSize) {
    report.refuse(DiagCode::kKernelSectionTooLarge, [&] {
      return "section " + std::string(name) + " of " + bytes(view.size) + " does not fit 32 bits";
    });
    return std::nullopt;
  }
  return view;
}

void copyInto(uint8_t* destination, TOVUELFSection view) {
  if (view.size != 0) {
    std::memcpy(destination, view.data, view.size);
  }
}

// The header size of ".bss" or ".heap", which needs no contents in the image
// and so may state any 64-bit size; empty when it does not fit 32 bits.
std::optional<uint64_t> reservedSection(TOVUELF* elf, const char* name,
                                        const KernelReport& report) {
  const uint64_t size = tovuELFGetSectionSize_ci(elf, name);
  if (size > kLargestSize) {
    report.refuse(DiagCode::kKernelSectionTooLarge, [&] {
      return "section " + std::string(name) + " of " + bytes(size) + " does not fit 32 bits";
    });
    return std::nullopt;
  }
  return size;
}

}  // namespace

void* allocateBytes(uint64_t size) { return std::malloc(size == 0 ? 1 : size); }

bool copySection(TOVUELF* elf, const char* name, void*& block, uint32_t& size,
                 const KernelReport& report) {
  const std::optional<TOVUELFSection> view = copyableSection(elf, name, report);
  if (!view) {
    return false;
  }
  block = allocateBytes(view->size);
  if (block == nullptr) {
    report.refuse(DiagCode::kAllocationFailed,
                  [&] { return noMemoryFor("the copy of " + std::string(name), view->size); });
    return false;
  }
  copyInto(static_cast<uint8_t*>(block), *view);
  size = static_cast<uint32_t>(view->size);
  return true;
}

std::optional<uint32_t> buildLocalBlock(TOVUELF* elf, ciLinkOutBinary& binary,
                                        const KernelReport& report) {
  const std::optional<TOVUELFSection> data = copyableSection(elf, ".data", report);
  if (!data) {
    return std::nullopt;
  }
  const std::optional<TOVUELFSection> mapData = copyableSection(elf, ".tovu.map.data", report);
  if (!mapData) {
    return std::nullopt;
  }
  const std::optional<TOVUELFSection> mapRodata = copyableSection(elf, ".tovu.map.rodata", report);
  if (!mapRodata) {
    return std::nullopt;
  }
  const std::optional<LocalBlockLayout> layout =
      layOutLocalBlock(data->size, mapData->size, mapRodata->size);
  if (!layout) {
    report.refuse(DiagCode::kKernelLocalBlockTooLarge, [&] {
      return "local block of " +
             bytes(localBlockBytes(data->size, mapData->size, mapRodata->size)) +
             " does not fit 32 bits (.data " + bytes(data->size) + ", .tovu.map.data " +
             bytes(mapData->size) + ", .tovu.map.rodata " + bytes(mapRodata->size) + ")";
    });
    return std::nullopt;
  }
  const std::optional<uint64_t> bss = reservedSection(elf, ".bss", report);
  if (!bss) {
    return std::nullopt;
  }
  const std::optional<uint64_t> heap = reservedSection(elf, ".heap", report);
  if (!heap) {
    return std::nullopt;
  }
  const std::optional<uint32_t> memSize = localMemSize(layout->size, *bss, *heap);
  if (!memSize) {
    report.refuse(DiagCode::kKernelLocalMemTooLarge, [&] {
      return "local memory of " + bytes(localMemBytes(layout->size, *bss, *heap)) +
             " does not fit 32 bits (local block " + bytes(layout->size) + ", .bss " + bytes(*bss) +
             ", .heap " + bytes(*heap) + ")";
    });
    return std::nullopt;
  }
  binary.local = std::calloc(layout->size == 0 ? 1 : layout->size, 1);
  if (binary.local == nullptr) {
    report.refuse(DiagCode::kAllocationFailed,
                  [&] { return noMemoryFor("the local block", layout->size); });
    return std::nullopt;
  }
  auto* block = static_cast<uint8_t*>(binary.local);
  copyInto(block, *data);
  copyInto(block + layout->mapDataOffset, *mapData);
  copyInto(block + layout->mapRodataOffset, *mapRodata);
  binary.localSize = layout->size;
  return memSize;
}

}  // namespace tovu_kernel
