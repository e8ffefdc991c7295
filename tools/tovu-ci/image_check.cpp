#include "image_check.h"

#include "kernel/create_kernel.h"
#include "kernel_image.h"
#include "mapped_file.h"

namespace tovu_tool {

CheckResult checkImage(const std::string& path) {
  CheckResult result;
  const MappedFile image(path);
  if (!image.ok()) {
    result.readError = image.error();
    return result;
  }
  ciLinkOut* linkOut = nullptr;
  const int32_t created =
      tovu_kernel::createKernelWithBinary(image.data(), image.size(), &linkOut, result.diagnostic);
  const LinkOutHandle kernel(linkOut);
  result.verdict = created == 1 && kernel ? CheckVerdict::kOk : CheckVerdict::kRefused;
  if (result.verdict == CheckVerdict::kRefused && !result.diagnostic.refused()) {
    // Not a case the library has; said rather than shown as "none".
    result.diagnostic.code = yarro_lib::DiagCode::kUnspecified;
  }
  return result;
}

}  // namespace tovu_tool
