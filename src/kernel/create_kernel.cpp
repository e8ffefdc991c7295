// Kernel creation: a link-out record, with its compile-out list, from a
// device image.
//
// Every block is attached to the link-out as soon as it is allocated, and the
// link-out is released through ciFreeLinkOut, so a failure at any point
// releases exactly what exists, each block the way it was allocated.
//
// Every step gives its value or the reason it refuses; the host's call is
// the thin end of the same steps, which writes the line of a refused stack
// text and otherwise drops the reason.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

#include "kernel/create_kernel.h"

#include "api/ci_export.h"
#include "attributes/attribute_scan.h"
#include "attributes/exe_info.h"
#include "kernel/kernel_buffers.h"
#include "kernel/kernel_info.h"
#include "kernel/partly_in_file.h"
#include "kernel/section_text.h"
#include "kernel/size_limit.h"
#include "kernel/stack_size.h"
#include "tovu_ci_compiler.h"
#include "tovu_elf/elf_handle.h"

namespace {

using tovu_kernel::allocateBytes;
using tovu_kernel::CopiedBlock;
using tovu_kernel::CreatedKernel;
using tovu_kernel::KernelSection;
using tovu_kernel::kernelSectionName;
using tovu_kernel::kLargestSize;
using tovu_kernel::LinkOutOwner;
using tovu_kernel::StackCore;
using tovu_reason::AllocationFailed;
using tovu_reason::AllocationFor;
using tovu_reason::BadArgument;
using tovu_reason::Done;
using tovu_reason::Outcome;
using tovu_reason::Reason;

// What asyncCopy holds for an image whose flags say it copies asynchronously.
constexpr uint32_t kAsyncCopyOn = 8;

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

// A stack section without bytes, with what the reader states of it: the
// cause is looked for only now, off the path of an image that loads.
[[gnu::cold]] Reason stackSectionMissing(TOVUELF* elf, StackCore core) {
  return Reason(tovu_reason::KernelStackSectionMissing{
      core, tovu_elf::lookUpSection(elf, kernelSectionName(tovu_kernel::stackSection(core)))});
}

// All three sections must have contents before any text is read; then the
// texts are read SPU first, and the first refused one ends the reading.
// `base` is the first byte of the image, from which a text's offset counts.
// A text the file holds only part of is read as far as it goes, with a note.
Outcome<StackSizes> readStackSizes(TOVUELF* elf, const uint8_t* base, tovu_reason::Notes& notes) {
  constexpr StackCore kCores[] = {StackCore::kSpu, StackCore::kVcu, StackCore::kVpu};
  TOVUELFSection views[3] = {};
  for (size_t i = 0; i < 3; ++i) {
    views[i] = tovuELFGetSection_ci(elf, kernelSectionName(tovu_kernel::stackSection(kCores[i])));
  }
  for (size_t i = 0; i < 3; ++i) {
    if (views[i].data == nullptr) {
      return stackSectionMissing(elf, kCores[i]);
    }
  }
  for (size_t i = 0; i < 3; ++i) {
    tovu_kernel::notePartlyInFile(elf, tovu_kernel::stackSection(kCores[i]), views[i], notes);
  }
  uint32_t sizes[3] = {};
  for (size_t i = 0; i < 3; ++i) {
    const std::string_view text = tovu_kernel::sectionText(views[i]);
    const Outcome<uint32_t> size =
        tovu_kernel::checkStackSize(kCores[i], text, static_cast<uint64_t>(views[i].data - base));
    if (!size.ok()) {
      return size.reason();
    }
    sizes[i] = size.value();
  }
  return StackSizes{sizes[0], sizes[1], sizes[2]};
}

// The kernel's one function, "kernel_entry", with a descriptor for each
// argument that ".tovu.kernel.info" lists (none when it is absent).
Outcome<> attachEntryFunction(TOVUELF* elf, ciCompileOut& compileOut, tovu_reason::Notes& notes) {
  // Fields are set one by one, never by assigning whole records, which
  // could copy a temporary's undefined alignment bytes over the zeroes.
  auto* funcList = allocateRecord<ciFuncOutList>();
  compileOut.funcList = funcList;
  if (funcList != nullptr) {
    funcList->funcs = allocateRecord<ciFuncOut>();
  }
  if (funcList == nullptr || funcList->funcs == nullptr) {
    return Reason(AllocationFailed{AllocationFor::kFunctionList, funcList == nullptr
                                                                     ? sizeof(ciFuncOutList)
                                                                     : sizeof(ciFuncOut)});
  }
  funcList->count = 1;

  const TOVUELFSection info =
      tovuELFGetSection_ci(elf, kernelSectionName(KernelSection::kKernelInfo));
  tovu_kernel::notePartlyInFile(elf, KernelSection::kKernelInfo, info, notes);
  const std::string_view text = tovu_kernel::sectionText(info);
  const uint64_t count = tovu_kernel::countKernelArgs(text);
  if (count > kLargestSize) {
    return Reason(tovu_reason::KernelTooManyArguments{count});
  }
  auto* argTypes = static_cast<uint64_t*>(allocateBytes(count * sizeof(uint64_t)));
  if (argTypes == nullptr) {
    return Reason(AllocationFailed{AllocationFor::kArgumentDescriptors, count * sizeof(uint64_t)});
  }
  tovu_kernel::describeKernelArgs(text, argTypes);
  funcList->funcs[0].argCount = static_cast<uint32_t>(count);
  funcList->funcs[0].argTypes = argTypes;
  return Done{};
}

struct ExeInfoReading {
  ciExeInfoFlag flags;
  std::optional<Reason> note;  // where the attribute scan stopped early
};

// The flag word of the attribute section. The scan allocates with
// exceptions, which stop here.
Outcome<ExeInfoReading> exeInfoOf(TOVUELF* elf) {
  try {
    tovu_attributes::AttributeScan scanned = tovu_attributes::scanELFAttributes(elf);
    return ExeInfoReading{getCIExeInfo(scanned.attributes), scanned.note};
  } catch (...) {
    return Reason(AllocationFailed{AllocationFor::kAttributeMap, 0});
  }
}

// Copies a section into the binary record's block and size.
Outcome<> attachCopy(TOVUELF* elf, KernelSection section, void*& block, uint32_t& size,
                     tovu_reason::Notes& notes) {
  const Outcome<CopiedBlock> copied = tovu_kernel::copySection(elf, section, notes);
  if (!copied.ok()) {
    return copied.reason();
  }
  block = copied.value().data;
  size = copied.value().size;
  return Done{};
}

// The kernel of an image whose arguments are checked and whose size fits the
// image copy's 32-bit size field.
Outcome<CreatedKernel> createKernelOfCheckedSize(const void* image, uint32_t size) {
  LinkOutOwner linkOut = allocateRecords(size);
  if (!linkOut) {
    return Reason(AllocationFailed{AllocationFor::kKernelRecords, size});
  }
  ciLinkOutBinary& binary = *linkOut->binary;
  std::memcpy(binary.elfBin, image, size);

  // Loaded over the link-out's own copy, so declared after linkOut: the
  // image is freed first, on every path.
  const auto* copy = static_cast<const uint8_t*>(binary.elfBin);
  const Outcome<tovu_elf::ImageHandle> loaded = tovu_elf::openHandle(copy, size, false);
  if (!loaded.ok()) {
    return loaded.reason();
  }
  TOVUELF* elf = loaded.value().get();
  // The notes in the order of the steps: the container's, those of the
  // texts read (the stack sizes, the kernel information), the attribute
  // scan's, then those of the copies.
  CreatedKernel created{nullptr, {}};
  tovu_reason::Notes& notes = created.notes;
  tovu_elf::noteContainerLosses(elf, notes);
  const Outcome<StackSizes> stacks = readStackSizes(elf, copy, notes);
  if (!stacks.ok()) {
    return stacks.reason();
  }
  const Outcome<> entry = attachEntryFunction(elf, *linkOut->compileOutList->compileOuts[0], notes);
  if (!entry.ok()) {
    return entry.reason();
  }
  const Outcome<ExeInfoReading> exeInfo = exeInfoOf(elf);
  if (!exeInfo.ok()) {
    return exeInfo.reason();
  }
  if (exeInfo.value().note) {
    notes.add(*exeInfo.value().note);
  }
  const Outcome<> text =
      attachCopy(elf, KernelSection::kText, binary.instrBuf, binary.instrBufSize, notes);
  if (!text.ok()) {
    return text.reason();
  }
  const Outcome<> rodata =
      attachCopy(elf, KernelSection::kRodata, binary.constPool, binary.constPoolSize, notes);
  if (!rodata.ok()) {
    return rodata.reason();
  }
  const Outcome<uint32_t> localMemSize = tovu_kernel::buildLocalBlock(elf, binary, notes);
  if (!localMemSize.ok()) {
    return localMemSize.reason();
  }

  const StackSizes& stackSizes = stacks.value();
  linkOut->instrBuf = binary.instrBuf;
  linkOut->instrBufSize = binary.instrBufSize;
  linkOut->vpuStackSize = stackSizes.vpu;
  linkOut->vcuStackSize = stackSizes.vcu;
  linkOut->spuStackSize = stackSizes.spu;
  linkOut->localMemSize = localMemSize.value();
  linkOut->reserved = 0;
  linkOut->asyncCopy = (exeInfo.value().flags & CI_EXFB_HAS_ASYNC_COPY) != 0 ? kAsyncCopyOn : 0;
  created.linkOut = std::move(linkOut);
  return Outcome<CreatedKernel>(std::move(created));
}

// A refused stack text writes its line, as the host's call always has.
void writeStackLine(const Reason& reason, const void* image) noexcept {
  const tovu_reason::StackText* at = nullptr;
  if (const auto* empty = reason.get<tovu_reason::KernelStackEmpty>()) {
    at = empty;
  } else if (const auto* notDecimal = reason.get<tovu_reason::KernelStackNotDecimal>()) {
    at = notDecimal;
  } else if (const auto* outOfRange = reason.get<tovu_reason::KernelStackOutOfRange>()) {
    at = outOfRange;
  }
  if (at != nullptr) {
    const std::string_view text(static_cast<const char*>(image) + at->offset,
                                static_cast<size_t>(at->length));
    tovu_kernel::writeStackSizeLine(at->core, text, reason.code());
  }
}

}  // namespace

CI_EXPORT int32_t _ciCreateKernelWithBinary(const void* image, uint64_t size, ciLinkOut** linkOut) {
  if (image == nullptr || size == 0 || linkOut == nullptr) {
    return 0;
  }
  *linkOut = nullptr;
  Outcome<CreatedKernel> created = tovu_kernel::createKernel(image, size);
  if (!created.ok()) {
    writeStackLine(created.reason(), image);
    return 0;
  }
  *linkOut = created.value().linkOut.release();
  return 1;
}

namespace tovu_kernel {

Outcome<CreatedKernel> createKernel(const void* image, uint64_t size) noexcept {
  if (image == nullptr) {
    return Reason(tovu_reason::KernelBadArguments{BadArgument::kNullImage});
  }
  if (size == 0) {
    return Reason(tovu_reason::KernelBadArguments{BadArgument::kEmptyImage});
  }
  // The image copy's size field is 32-bit: refused before anything is
  // allocated or read.
  if (size > kLargestSize) {
    return Reason(tovu_reason::KernelImageTooLarge{size});
  }
  return createKernelOfCheckedSize(image, static_cast<uint32_t>(size));
}

}  // namespace tovu_kernel
