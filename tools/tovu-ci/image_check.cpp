#include "image_check.h"

#include "file_io.h"
#include "kernel/create_kernel.h"
#include "kernel_image.h"

namespace tovu_tool {

CheckResult checkImage(const std::string& path) {
  CheckResult result;
  const FileContents contents = readWholeFile(path);
  if (!contents.ok()) {
    result.readError = contents.error;
    return result;
  }
  ciLinkOut* linkOut = nullptr;
  const int32_t created = tovu_kernel::createKernelWithBinary(
      imageBytes(contents.bytes), contents.bytes.size(), &linkOut, result.diagnostic);
  const LinkOutHandle kernel(linkOut);
  result.verdict = created == 1 && kernel ? CheckVerdict::kOk : CheckVerdict::kRefused;
  if (result.verdict == CheckVerdict::kRefused && !result.diagnostic.refused()) {
    // Not a case the library has; said rather than shown as "none".
    result.diagnostic.code = yarro_lib::DiagCode::kUnspecified;
  }
  return result;
}

}  // namespace tovu_tool
