// Kernel creation: a link-out record, with its compile-out list, from a
// device image.
//
// Every block is attached to the link-out as soon as it is allocated, and the
// link-out is released through ciFreeLinkOut, so a failure at any point
// releases exactly what exists, each block the way it was allocated.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "kernel/create_kernel.h"

#include "api/ci_export.h"
#include "attributes/attribute_map.h"
#include "attributes/exe_info.h"
#include "kernel/kernel_info.h"
#include "kernel/local_block.h"
#include "kernel/section_text.h"
#include "kernel/stack_size.h"
#include "tovu_ci_compiler.h"
#include "tovu_elf/elf_handle.h"

namespace {

using tovu_kernel::StackCore;

// Every size the records hold is 32-bit.
constexpr uint64_t kLargestSize = 4294967295;
// What asyncCopy holds for an image whose flags say it copies asynchronously.
constexpr uint32_t kAsyncCopyOn = 8;

struct LinkOutRelease {
  void operator()(ciLinkOut* linkOut) const { ciFreeLinkOut(&linkOut); }
};
using LinkOutOwner = std::unique_ptr<ciLinkOut, LinkOutRelease>;

struct ImageRelease {
  void operator()(TOVUELF* elf) const { tovuELFFree_ci(elf); }
};
using ImageOwner = std::unique_ptr<TOVUELF, ImageRelease>;

// At least one byte, so that null always means the allocator failed and an
// empty section still gives a valid pointer, whatever malloc(0) does.
void* allocateBytes(uint64_t size) { return std::malloc(size == 0 ? 1 : size); }

// The bytes of a section that are copied out of the image: empty when the
// view cannot be copied (bytes claimed without a pointer, or more than a size
// field holds).
std::optional<TOVUELFSection> copyableSection(TOVUELF* elf, const char* name) {
  const TOVUELFSection view = tovuELFGetSection_ci(elf, name);
  if ((view.data == nullptr && view.size != 0) || view.size > kLargestSize) {
    return std::nullopt;
  }
  return view;
}

void copyInto(uint8_t* destination, TOVUELFSection view) {
  if (view.size != 0) {
    std::memcpy(destination, view.data, view.size);
  }
}

// A record from the C allocator with every byte zero, the alignment bytes
// between its fields included: those of the compile-out records travel in
// saved streams, and must not carry the process's old heap content.
template <typename Record>
Record* allocateRecord() {
  return static_cast<Record*>(std::calloc(1, sizeof(Record)));
}

// The records every kernel has: the link-out, its binary record with room for
// the image copy, and a compile-out list of one compile-out with value 0.
LinkOutOwner allocateRecords(uint32_t imageSize) {
  LinkOutOwner linkOut(allocateRecord<ciLinkOut>());
  if (!linkOut) {
    return nullptr;
  }
  // Value-initialised with (), which zero-fills the alignment bytes as well;
  // braces would set the fields only.
  linkOut->binary = new (std::nothrow) ciLinkOutBinary();
  if (linkOut->binary == nullptr) {
    return nullptr;
  }
  linkOut->binary->elfBin = allocateBytes(imageSize);
  if (linkOut->binary->elfBin == nullptr) {
    return nullptr;
  }
  linkOut->binary->elfSize = imageSize;
  linkOut->compileOutList = ciNewCompileOutList(1);
  if (linkOut->compileOutList == nullptr) {
    return nullptr;
  }
  auto* compileOut = allocateRecord<ciCompileOut>();
  if (compileOut == nullptr) {
    return nullptr;
  }
  linkOut->compileOutList->compileOuts[0] = compileOut;
  return linkOut;
}

struct StackSizes {
  uint32_t spu;
  uint32_t vcu;
  uint32_t vpu;
};

// All three sections must have contents before any text is read; then the
// texts are read SPU first, and the first refused one ends the reading.
std::optional<StackSizes> readStackSizes(TOVUELF* elf) {
  const TOVUELFSection spu = tovuELFGetSection_ci(elf, ".tovu.stack.rv");
  const TOVUELFSection vcu = tovuELFGetSection_ci(elf, ".tovu.stack.vcu");
  const TOVUELFSection vpu = tovuELFGetSection_ci(elf, ".tovu.stack.vpu");
  if (spu.data == nullptr || vcu.data == nullptr || vpu.data == nullptr) {
    return std::nullopt;
  }
  StackSizes sizes{};
  struct StackText {
    StackCore core;
    TOVUELFSection view;
    uint32_t* size;
  };
  for (const StackText& stack :
       {StackText{StackCore::kSpu, spu, &sizes.spu}, StackText{StackCore::kVcu, vcu, &sizes.vcu},
        StackText{StackCore::kVpu, vpu, &sizes.vpu}}) {
    const std::optional<uint32_t> read =
        tovu_kernel::readStackSize(stack.core, tovu_kernel::sectionText(stack.view));
    if (!read) {
      return std::nullopt;
    }
    *stack.size = *read;
  }
  return sizes;
}

// The kernel's one function, "kernel_entry", with a descriptor for each
// argument that ".tovu.kernel.info" lists (none when it is absent).
bool attachEntryFunction(TOVUELF* elf, ciCompileOut& compileOut) {
  // Fields are set one by one, never by assigning whole records, which
  // could copy a temporary's undefined alignment bytes over the zeroes.
  auto* funcList = allocateRecord<ciFuncOutList>();
  if (funcList == nullptr) {
    return false;
  }
  compileOut.funcList = funcList;
  funcList->funcs = allocateRecord<ciFuncOut>();
  if (funcList->funcs == nullptr) {
    return false;
  }
  funcList->count = 1;

  const TOVUELFSection info = tovuELFGetSection_ci(elf, ".tovu.kernel.info");
  if (info.data == nullptr && info.size != 0) {
    return false;
  }
  const std::string_view text = tovu_kernel::sectionText(info);
  const uint64_t count = tovu_kernel::countKernelArgs(text);
  if (count > kLargestSize) {
    return false;
  }
  auto* argTypes = static_cast<uint64_t*>(allocateBytes(count * sizeof(uint64_t)));
  if (argTypes == nullptr) {
    return false;
  }
  tovu_kernel::describeKernelArgs(text, argTypes);
  funcList->funcs[0].argCount = static_cast<uint32_t>(count);
  funcList->funcs[0].argTypes = argTypes;
  return true;
}

ciExeInfoFlag exeInfoOf(TOVUELF* elf) {
  AttributeMap attributes = parseELFAttributes(elf);
  return getCIExeInfo(attributes);
}

// Copies a section into a new block; an absent section gives an empty one.
bool copySection(TOVUELF* elf, const char* name, void*& block, uint32_t& size) {
  const std::optional<TOVUELFSection> view = copyableSection(elf, name);
  if (!view) {
    return false;
  }
  block = allocateBytes(view->size);
  if (block == nullptr) {
    return false;
  }
  copyInto(static_cast<uint8_t*>(block), *view);
  size = static_cast<uint32_t>(view->size);
  return true;
}

// Builds the local data block into the binary record and returns the device
// memory it needs with ".bss" and ".heap"; empty on failure, including sizes
// that would not fit 32 bits (refused before anything is reserved, rather
// than wrapped to a size the device would overrun).
std::optional<uint32_t> buildLocalBlock(TOVUELF* elf, ciLinkOutBinary& binary) {
  const std::optional<TOVUELFSection> data = copyableSection(elf, ".data");
  const std::optional<TOVUELFSection> mapData = copyableSection(elf, ".tovu.map.data");
  const std::optional<TOVUELFSection> mapRodata = copyableSection(elf, ".tovu.map.rodata");
  if (!data || !mapData || !mapRodata) {
    return std::nullopt;
  }
  const std::optional<tovu_kernel::LocalBlockLayout> layout =
      tovu_kernel::layOutLocalBlock(data->size, mapData->size, mapRodata->size);
  if (!layout) {
    return std::nullopt;
  }
  const std::optional<uint32_t> memSize = tovu_kernel::localMemSize(
      layout->size, tovuELFGetSectionSize_ci(elf, ".bss"), tovuELFGetSectionSize_ci(elf, ".heap"));
  if (!memSize) {
    return std::nullopt;
  }
  binary.local = std::calloc(layout->size == 0 ? 1 : layout->size, 1);
  if (binary.local == nullptr) {
    return std::nullopt;
  }
  auto* block = static_cast<uint8_t*>(binary.local);
  copyInto(block, *data);
  copyInto(block + layout->mapDataOffset, *mapData);
  copyInto(block + layout->mapRodataOffset, *mapRodata);
  binary.localSize = layout->size;
  return memSize;
}

int32_t createKernel(const void* image, uint32_t size, ciLinkOut** result) {
  LinkOutOwner linkOut = allocateRecords(size);
  if (!linkOut) {
    return 0;
  }
  ciLinkOutBinary& binary = *linkOut->binary;
  std::memcpy(binary.elfBin, image, size);

  // Loaded over the link-out's own copy, so declared after linkOut: the
  // image is freed first, on every path.
  const ImageOwner elf(tovuELFLoadBorrowed_ci(binary.elfBin, size));
  if (!elf) {
    return 0;
  }
  const std::optional<StackSizes> stacks = readStackSizes(elf.get());
  if (!stacks) {
    return 0;
  }
  if (!attachEntryFunction(elf.get(), *linkOut->compileOutList->compileOuts[0])) {
    return 0;
  }
  const ciExeInfoFlag exeInfo = exeInfoOf(elf.get());
  if (!copySection(elf.get(), ".text", binary.instrBuf, binary.instrBufSize) ||
      !copySection(elf.get(), ".rodata", binary.constPool, binary.constPoolSize)) {
    return 0;
  }
  const std::optional<uint32_t> localMemSize = buildLocalBlock(elf.get(), binary);
  if (!localMemSize) {
    return 0;
  }

  linkOut->instrBuf = binary.instrBuf;
  linkOut->instrBufSize = binary.instrBufSize;
  linkOut->vpuStackSize = stacks->vpu;
  linkOut->vcuStackSize = stacks->vcu;
  linkOut->spuStackSize = stacks->spu;
  linkOut->localMemSize = *localMemSize;
  linkOut->reserved = 0;
  linkOut->asyncCopy = (exeInfo & CI_EXFB_HAS_ASYNC_COPY) != 0 ? kAsyncCopyOn : 0;
  *result = linkOut.release();
  return 1;
}

}  // namespace

CI_EXPORT int32_t _ciCreateKernelWithBinary(const void* image, uint64_t size, ciLinkOut** linkOut) {
  if (size == 0 || image == nullptr || linkOut == nullptr) {
    return 0;
  }
  *linkOut = nullptr;
  // The image copy's size field is 32-bit: refused before anything is
  // allocated or read.
  if (size > kLargestSize) {
    return 0;
  }
  try {
    return createKernel(image, static_cast<uint32_t>(size), linkOut);
  } catch (...) {
    // Only the attribute reader allocates with exceptions; the owners in
    // createKernel have released everything on the way out.
    return 0;
  }
}

namespace tovu_kernel {

int32_t createKernelWithBinary(const void* image, uint64_t size, ciLinkOut** linkOut,
                               yarro_lib::Diagnostic& diagnostic) noexcept {
  const int32_t created = _ciCreateKernelWithBinary(image, size, linkOut);
  if (created == 0) {
    diagnostic.code = yarro_lib::DiagCode::kUnspecified;
  }
  return created;
}

}  // namespace tovu_kernel
