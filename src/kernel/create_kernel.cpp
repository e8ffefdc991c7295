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
#include "kernel/kernel_buffers.h"
#include "kernel/kernel_info.h"
#include "kernel/kernel_report.h"
#include "kernel/section_text.h"
#include "kernel/size_limit.h"
#include "kernel/stack_size.h"
#include "tovu_ci_compiler.h"
#include "tovu_elf/elf.h"
#include "tovu_elf/elf_handle.h"

namespace {

using tovu_kernel::allocateBytes;
using tovu_kernel::buildLocalBlock;
using tovu_kernel::bytes;
using tovu_kernel::copySection;
using tovu_kernel::KernelReport;
using tovu_kernel::kLargestSize;
using tovu_kernel::noMemoryFor;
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
