// Kernel creation: a link-out record, with its compile-out list, from a
// device image.
//
// Every block is attached to the link-out as soon as it is allocated, and the
// link-out is released through ciFreeLinkOut, so a failure at any point
// releases exactly what exists, each block the way it was allocated.
//
// The host's call and the companion that says why run the same steps; they
// differ only in how the image is loaded and where a refusal goes (see
// kernel_report.h).
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "kernel/create_kernel.h"

#include "api/ci_export.h"
#include "attributes/attribute_map.h"
#include "attributes/exe_info.h"
#include "kernel/kernel_info.h"
#include "kernel/kernel_report.h"
#include "kernel/local_block.h"
#include "kernel/section_text.h"
#include "kernel/size_limit.h"
#include "kernel/stack_size.h"
#include "tovu_ci_compiler.h"
#include "tovu_elf/elf.h"
#include "tovu_elf/elf_handle.h"

namespace {

using tovu_kernel::KernelReport;
using tovu_kernel::kLargestSize;
using tovu_kernel::StackCore;
using yarro_lib::DiagCode;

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

std::string bytes(uint64_t count) {
  return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

std::string noMemoryFor(std::string_view what, uint64_t size) {
  return "no memory for " + std::string(what) + " of " + bytes(size);
}

// At least one byte, so that null always means the allocator failed and an
// empty section still gives a valid pointer, whatever malloc(0) does.
void* allocateBytes(uint64_t size) { return std::malloc(size == 0 ? 1 : size); }

// A record from the C allocator with every byte zero, the alignment bytes
// between its fields included: those of the compile-out records travel in
// saved streams, and must not carry the process's old heap content.
template <typename Record>
Record* allocateRecord() {
  return static_cast<Record*>(std::calloc(1, sizeof(Record)));
}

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

// The image loaded over the link-out's copy. The host's call goes through
// the C handle; the companion loads the image object itself, which says why
// an image does not load, and hands it to the same steps as the handle they
// take.
class LoadedImage {
 public:
  LoadedImage(const void* image, uint32_t size, const KernelReport& report) {
    yarro_lib::Diagnostic* diagnostic = report.diagnostic();
    if (diagnostic == nullptr) {
      handle_.reset(tovuELFLoadBorrowed_ci(image, size));
      return;
    }
    object_ = tovu_elf::ELF::loadBorrowed(
        tovu_elf::ByteSpan(static_cast<const uint8_t*>(image), size), *diagnostic);
    if (!object_ && !diagnostic->refused()) {
      diagnostic->code = DiagCode::kUnspecified;
    }
  }

  // Null when the image did not load. A handle stands for an image object,
  // so the companion's object is handed out as one; it is never freed
  // through the handle.
  TOVUELF* get() {
    if (object_) {
      return reinterpret_cast<TOVUELF*>(&*object_);
    }
    return handle_.get();
  }

 private:
  ImageOwner handle_;
  std::optional<tovu_elf::ELF> object_;
};

struct StackSizes {
  uint32_t spu;
  uint32_t vcu;
  uint32_t vpu;
};

// All three sections must have contents before any text is read; then the
// texts are read SPU first, and the first refused one ends the reading.
std::optional<StackSizes> readStackSizes(TOVUELF* elf, const KernelReport& report) {
  constexpr StackCore kCores[] = {StackCore::kSpu, StackCore::kVcu, StackCore::kVpu};
  TOVUELFSection views[3] = {};
  for (size_t i = 0; i < 3; ++i) {
    views[i] = tovuELFGetSection_ci(elf, tovu_kernel::stackSectionName(kCores[i]));
  }
  for (size_t i = 0; i < 3; ++i) {
    if (views[i].data == nullptr) {
      report.refuse(DiagCode::kKernelStackSectionMissing, [&] {
        const char* name = tovu_kernel::stackSectionName(kCores[i]);
        return "section " + std::string(name) + " is absent or has no bytes (header size " +
               std::to_string(tovuELFGetSectionSize_ci(elf, name)) + ")";
      });
      return std::nullopt;
    }
  }
  uint32_t sizes[3] = {};
  for (size_t i = 0; i < 3; ++i) {
    const std::string_view text = tovu_kernel::sectionText(views[i]);
    const tovu_kernel::StackReading reading = tovu_kernel::checkStackSize(kCores[i], text);
    if (reading.refusal != DiagCode::kNone) {
      report.refuseStack(kCores[i], text, reading.refusal);
      return std::nullopt;
    }
    sizes[i] = reading.size;
  }
  return StackSizes{sizes[0], sizes[1], sizes[2]};
}

// The kernel's one function, "kernel_entry", with a descriptor for each
// argument that ".tovu.kernel.info" lists (none when it is absent).
bool attachEntryFunction(TOVUELF* elf, ciCompileOut& compileOut, const KernelReport& report) {
  // Fields are set one by one, never by assigning whole records, which
  // could copy a temporary's undefined alignment bytes over the zeroes.
  auto* funcList = allocateRecord<ciFuncOutList>();
  compileOut.funcList = funcList;
  if (funcList != nullptr) {
    funcList->funcs = allocateRecord<ciFuncOut>();
  }
  if (funcList == nullptr || funcList->funcs == nullptr) {
    report.refuse(DiagCode::kAllocationFailed,
                  [] { return std::string("no memory for the kernel's function list"); });
    return false;
  }
  funcList->count = 1;

  const TOVUELFSection info = tovuELFGetSection_ci(elf, ".tovu.kernel.info");
  if (info.data == nullptr && info.size != 0) {
    report.refuse(DiagCode::kKernelInfoWithoutBytes, [&] {
      return "section .tovu.kernel.info has a view of " + bytes(info.size) + " but no bytes";
    });
    return false;
  }
  const std::string_view text = tovu_kernel::sectionText(info);
  const uint64_t count = tovu_kernel::countKernelArgs(text);
  if (count > kLargestSize) {
    report.refuse(DiagCode::kKernelTooManyArguments, [&] {
      return "kernel information lists " + std::to_string(count) +
             " arguments; the count does not fit 32 bits";
    });
    return false;
  }
  auto* argTypes = static_cast<uint64_t*>(allocateBytes(count * sizeof(uint64_t)));
  if (argTypes == nullptr) {
    report.refuse(DiagCode::kAllocationFailed, [&] {
      return noMemoryFor("the argument descriptors", count * sizeof(uint64_t));
    });
    return false;
  }
  tovu_kernel::describeKernelArgs(text, argTypes);
  funcList->funcs[0].argCount = static_cast<uint32_t>(count);
  funcList->funcs[0].argTypes = argTypes;
  return true;
}

// The flag word of the attribute section; the companion's scan notes where
// it stopped early. Empty when the map could not be allocated: the reader
// allocates with exceptions, which stop here.
std::optional<ciExeInfoFlag> exeInfoOf(TOVUELF* elf, const KernelReport& report) {
  try {
    yarro_lib::Diagnostic* diagnostic = report.diagnostic();
    AttributeMap attributes =
        diagnostic != nullptr ? parseELFAttributes(elf, *diagnostic) : parseELFAttributes(elf);
    return getCIExeInfo(attributes);
  } catch (...) {
    report.refuse(DiagCode::kAllocationFailed,
                  [] { return std::string("no memory for the attribute map"); });
    return std::nullopt;
  }
}

// Copies a section into a new block; an absent section gives an empty one.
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

// Builds the local data block into the binary record and returns the device
// memory it needs with ".bss" and ".heap"; empty on failure, including sizes
// that would not fit 32 bits (refused before anything is reserved, rather
// than wrapped to a size the device would overrun).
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
  const std::optional<tovu_kernel::LocalBlockLayout> layout =
      tovu_kernel::layOutLocalBlock(data->size, mapData->size, mapRodata->size);
  if (!layout) {
    report.refuse(DiagCode::kKernelLocalBlockTooLarge, [&] {
      return "local block of " +
             bytes(tovu_kernel::localBlockBytes(data->size, mapData->size, mapRodata->size)) +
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
  const std::optional<uint32_t> memSize = tovu_kernel::localMemSize(layout->size, *bss, *heap);
  if (!memSize) {
    report.refuse(DiagCode::kKernelLocalMemTooLarge, [&] {
      return "local memory of " + bytes(tovu_kernel::localMemBytes(layout->size, *bss, *heap)) +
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

int32_t buildKernel(const void* image, uint32_t size, ciLinkOut** result,
                    const KernelReport& report) {
  LinkOutOwner linkOut = allocateRecords(size);
  if (!linkOut) {
    report.refuse(DiagCode::kAllocationFailed,
                  [&] { return noMemoryFor("the kernel's records with an image copy", size); });
    return 0;
  }
  ciLinkOutBinary& binary = *linkOut->binary;
  std::memcpy(binary.elfBin, image, size);

  // Loaded over the link-out's own copy, so declared after linkOut: the
  // image is freed first, on every path.
  LoadedImage loaded(binary.elfBin, size, report);
  TOVUELF* elf = loaded.get();
  if (elf == nullptr) {
    return 0;
  }
  const std::optional<StackSizes> stacks = readStackSizes(elf, report);
  if (!stacks) {
    return 0;
  }
  if (!attachEntryFunction(elf, *linkOut->compileOutList->compileOuts[0], report)) {
    return 0;
  }
  const std::optional<ciExeInfoFlag> exeInfo = exeInfoOf(elf, report);
  if (!exeInfo) {
    return 0;
  }
  if (!copySection(elf, ".text", binary.instrBuf, binary.instrBufSize, report) ||
      !copySection(elf, ".rodata", binary.constPool, binary.constPoolSize, report)) {
    return 0;
  }
  const std::optional<uint32_t> localMemSize = buildLocalBlock(elf, binary, report);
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
  linkOut->asyncCopy = (*exeInfo & CI_EXFB_HAS_ASYNC_COPY) != 0 ? kAsyncCopyOn : 0;
  *result = linkOut.release();
  return 1;
}

int32_t createKernel(const void* image, uint64_t size, ciLinkOut** linkOut,
                     const KernelReport& report) {
  if (size == 0 || image == nullptr || linkOut == nullptr) {
    report.refuse(DiagCode::kKernelBadArguments, [&] {
      return std::string(image == nullptr ? "the image pointer is null"
                         : size == 0      ? "the image size is 0"
                                          : "the address for the link-out is null");
    });
    return 0;
  }
  *linkOut = nullptr;
  // The image copy's size field is 32-bit: refused before anything is
  // allocated or read.
  if (size > kLargestSize) {
    report.refuse(DiagCode::kKernelImageTooLarge,
                  [&] { return "image of " + bytes(size) + " does not fit 32 bits"; });
    return 0;
  }
  return buildKernel(image, static_cast<uint32_t>(size), linkOut, report);
}

}  // namespace

CI_EXPORT int32_t _ciCreateKernelWithBinary(const void* image, uint64_t size, ciLinkOut** linkOut) {
  try {
    return createKernel(image, size, linkOut, KernelReport(nullptr));
  } catch (...) {
    // Not reached: the attribute reader's exceptions stop at exeInfoOf, and
    // this path composes no message. No exception leaves a C entry point.
    return 0;
  }
}

namespace tovu_kernel {

int32_t createKernelWithBinary(const void* image, uint64_t size, ciLinkOut** linkOut,
                               yarro_lib::Diagnostic& diagnostic) noexcept {
  diagnostic = yarro_lib::Diagnostic{};
  try {
    return createKernel(image, size, linkOut, KernelReport(&diagnostic));
  } catch (...) {
    // Composing a message ran out of memory; the owners in buildKernel have
    // released everything on the way out. The rule that refused, when one
    // had, is still the reason.
    if (!diagnostic.refused()) {
      diagnostic.code = DiagCode::kAllocationFailed;
    }
    diagnostic.message.clear();
    return 0;
  }
}

}  // namespace tovu_kernel
