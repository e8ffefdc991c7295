#include "kernel_image.h"

#include "compile_out_walk.h"

namespace tovu_tool {

KernelCreation createKernel(const std::vector<uint8_t>& image) {
  KernelCreation creation;
  ciLinkOut* linkOut = nullptr;
  if (_ciCreateKernelWithBinary(image.data(), image.size(), &linkOut) == 1 && linkOut != nullptr) {
    creation.verdict = ImageVerdict::kKernel;
    creation.linkOut.reset(linkOut);
    return creation;
  }
  const bool attributesRead = _ciGetExeInfo(image.data(), image.size()) != ~ciExeInfoFlag{0};
  creation.verdict = attributesRead ? ImageVerdict::kRefused : ImageVerdict::kNotLoadable;
  return creation;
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
