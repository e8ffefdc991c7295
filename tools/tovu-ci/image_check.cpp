#include "image_check.h"

#include "kernel/create_kernel.h"
#include "kernel_image.h"
#include "mapped_file.h"
#include "reason_text/reason_text.h"

namespace tovu_tool {

CheckResult checkImage(const std::string& path) {
  CheckResult result;
  const MappedFile image(path);
  if (!image.ok()) {
    result.readError = image.error();
    return result;
  }
  const tovu_reason::Outcome<tovu_kernel::CreatedKernel> created =
      tovu_kernel::createKernel(image.data(), image.size());
  if (created.ok()) {
    result.verdict = CheckVerdict::kOk;
    result.reason = created.value().note;
  } else {
    result.verdict = CheckVerdict::kRefused;
    result.reason = created.reason();
  }
  if (result.reason) {
    result.reasonText = tovu_reason::reasonText(*result.reason, {image.data(), image.size()});
  }
  return result;
}

}  // namespace tovu_tool
