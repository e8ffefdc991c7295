#include "image/kernel_image.h"

#include "attributes/attribute_scan.h"
#include "attributes/attribute_section.h"
#include "attributes/binary_version.h"
#include "attributes/exe_info.h"
#include "attributes/image_attributes.h"
#include "image/compile_out_walk.h"
#include "reason_text/reason_text.h"

namespace tovu_tool {

namespace {

absl::Span<const uint8_t> spanOf(ciBuffer buffer) {
  return {static_cast<const uint8_t*>(buffer.data), buffer.size};
}

}  // namespace

const void* imageBytes(absl::Span<const uint8_t> image) {
  static constexpr uint8_t kNoBytes = 0;
  return image.empty() ? &kNoBytes : image.data();
}

KernelCreation createKernel(absl::Span<const uint8_t> image, RefusalWords words) {
  KernelCreation creation;
  tovu_reason::Outcome<tovu_kernel::CreatedKernel> created =
      tovu_kernel::createKernel(imageBytes(image), image.size());
  if (created.ok()) {
    creation.verdict = ImageVerdict::kKernel;
    creation.linkOut = std::move(created.value().linkOut);
    creation.notes = created.value().notes;
    return creation;
  }
  // Composed once, while the image is at hand, for every form that shows it.
  if (words == RefusalWords::kComposed) {
    creation.refusalText = tovu_reason::reasonText(created.reason(), image);
  }
  creation.reason = created.reason();
  if (created.reason().code() == tovu_reason::Code::kAllocationFailed) {
    // Not the image's fault: it may well be good.
    creation.verdict = ImageVerdict::kOutOfMemory;
  } else {
    // The image load is the step inside kernel creation that reads the
    // container and decodes the debug sections; kernel creation makes the
    // other reasons, before the load (its arguments, the image's size) or
    // after it.
    creation.verdict = tovu_reason::stepOf(created.reason()) == tovu_reason::Step::kImageLoad
                           ? ImageVerdict::kNotLoadable
                           : ImageVerdict::kRefused;
  }
  return creation;
}

const char* refusalStep(const KernelCreation& creation) {
  switch (creation.verdict) {
    case ImageVerdict::kRefused:
      return "kernel creation refused the image";
    case ImageVerdict::kOutOfMemory:
      return "kernel creation ran out of memory";
    case ImageVerdict::kKernel:
    case ImageVerdict::kNotLoadable:
    case ImageVerdict::kUnreadable:
      break;
  }
  return "not a loadable device image";
}

std::string refusalLine(const KernelCreation& creation) {
  return refusalStep(creation) + std::string(": ") +
         tovu_reason::codeAndText(creation.reason->code(), creation.refusalText);
}

ImageQueries queryImage(absl::Span<const uint8_t> image) {
  // Each of _ciGetBinaryVersion and _ciGetExeInfo reads the image's
  // attributes once and answers from them; one reading answers both.
  const tovu_reason::Outcome<tovu_attributes::AttributeSummary> attributes =
      tovu_attributes::readImageAttributes(image.data(), image.size());
  ImageQueries queries;
  queries.binaryVersion = tovu_attributes::binaryVersionOfImage(attributes);
  queries.exeInfo = exeInfoOfImage(attributes);
  return queries;
}

KernelBlocks kernelBlocks(const ciLinkOut& linkOut) {
  KernelBlocks blocks;
  blocks.instrBuf = spanOf(ciGetLinkOutInstrBuf(&linkOut));
  blocks.constPool = spanOf(ciGetLinkOutConstPool(&linkOut));
  blocks.local = spanOf(ciGetLinkOutLocal(&linkOut));
  blocks.imageCopy = {static_cast<const uint8_t*>(ciGetLinkOutELFBin(&linkOut)),
                      ciGetLinkOutELFSize(&linkOut)};
  return blocks;
}

ImageQueries queryReading(const tovu_elf::ElfReader& reader) {
  return queryAttributes(attributeSectionOf(reader));
}

tovu_elf::ByteSpan attributeSectionOf(const tovu_elf::ElfReader& reader) {
  const tovu_elf::SectionEntry* section =
      reader.findSection(tovu_attributes::kAttributeSectionName);
  return section == nullptr ? tovu_elf::ByteSpan() : tovu_elf::ElfReader::contentsOf(*section);
}

ImageQueries queryAttributes(tovu_elf::ByteSpan attributeSection) {
  AttributeMap attributes = tovu_attributes::scanAttributeSection(attributeSection).attributes;
  ImageQueries queries;
  queries.binaryVersion = tovu_attributes::binaryVersionOf(attributes);
  queries.exeInfo = getCIExeInfo(attributes);
  return queries;
}

KernelReport describeKernel(const ciLinkOut& linkOut, const ImageQueries& queries) {
  KernelReport report;
  fillKernelReport(linkOut, kernelBlocks(linkOut), queries, report);
  return report;
}

void fillKernelReport(const ciLinkOut& linkOut, const KernelBlocks& blocks,
                      const ImageQueries& queries, KernelReport& report) {
  report.binaryVersion = queries.binaryVersion;
  report.exeInfo = queries.exeInfo;
  ciLinkOutInfo info{};
  ciGetLinkOutInfo(&info, &linkOut);
  report.spuStackSize = info.spuStackSize;
  report.vcuStackSize = info.vcuStackSize;
  report.vpuStackSize = info.vpuStackSize;
  report.localMemSize = info.localMemSize;
  report.asyncCopy = info.asyncCopy;
  // Sizes of at most 32 bits: the accessors hand them out so.
  report.instrBufSize = static_cast<uint32_t>(blocks.instrBuf.size());
  report.constPoolSize = static_cast<uint32_t>(blocks.constPool.size());
  report.localSize = static_cast<uint32_t>(blocks.local.size());
  report.elfSize = static_cast<uint32_t>(blocks.imageCopy.size());
  // A list made by kernel creation is always consistent.
  if (!fillCompileOutList(linkOut.compileOutList, report.compileOutList)) {
    report.compileOutList.compileOuts.clear();
  }
}

}  // namespace tovu_tool
