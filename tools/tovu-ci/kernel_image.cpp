/*
 * Creates a kernel from an image held in memory, words the refusal when that fails, and gathers
 * what the library tells of a created kernel into a plain report. createKernel settles the verdict
 * first; refusalLine is for a creation that failed, describeKernel for the link output of one that
 * succeeded.
 */
#include "kernel_image.h"

#include "compile_out_walk.h"
#include "reason_text/reason_text.h"
#include "tovu_elf/elf.h"

namespace tovu_tool {

// An empty vector's data() may be null, so a static byte, which outlives the call, stands in for
// it; the size passed along is still 0.
const void* imageBytes(const std::vector<uint8_t>& image) {
  static constexpr uint8_t kNoBytes = 0;
  return image.empty() ? &kNoBytes : image.data();
}

KernelCreation createKernel(const std::vector<uint8_t>& image) {
  KernelCreation creation;
  tovu_reason::Outcome<tovu_kernel::CreatedKernel> created =
      tovu_kernel::createKernel(imageBytes(image), image.size());
  if (created.ok()) {
    creation.verdict = ImageVerdict::kKernel;
    creation.linkOut = std::move(created.value().linkOut);
    return creation;
  }
  creation.refusal = tovu_reason::codeAndText(created.reason(), image);
  // Only a failed creation pays for this second load, which separates an image that opens as an
  // ELF but gives no kernel from one that does not open.
  const bool loads =
      tovu_elf::ELF::openBorrowed(tovu_elf::ByteSpan(image.data(), image.size())).ok();
  creation.verdict = loads ? ImageVerdict::kRefused : ImageVerdict::kNotLoadable;
  return creation;
}

std::string refusalLine(const KernelCreation& creation) {
  // Any verdict but kRefused gets the second wording, even kKernel, so call this only after a
  // failure.
  const char* what = creation.verdict == ImageVerdict::kRefused
                         ? "kernel creation refused the image: "
                         : "not a loadable device image: ";
  return what + creation.refusal;
}

KernelReport describeKernel(const ciLinkOut& linkOut, const std::vector<uint8_t>& image) {
  KernelReport report;
  report.binaryVersion = _ciGetBinaryVersion(image.data(), image.size());
  report.exeInfo = _ciGetExeInfo(image.data(), image.size());
  ciLinkOutInfo info{};
  ciGetLinkOutInfo(&info, &linkOut);
  report.spuStackSize = info.spuStackSize;
  report.vcuStackSize = info.vcuStackSize;
  report.vpuStackSize = info.vpuStackSize;
  report.localMemSize = info.localMemSize;
  report.asyncCopy = info.asyncCopy;
  report.instrBufSize = ciGetLinkOutInstrBuf(&linkOut).size;
  report.constPoolSize = ciGetLinkOutConstPool(&linkOut).size;
  report.localSize = ciGetLinkOutLocal(&linkOut).size;
  report.elfSize = ciGetLinkOutELFSize(&linkOut);
  // A list made by kernel creation is always consistent.
  report.compileOutList =
      walkCompileOutList(linkOut.compileOutList).value_or(CompileOutListReport{});
  return report;
}

}  // namespace tovu_tool
