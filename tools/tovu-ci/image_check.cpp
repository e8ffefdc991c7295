#include "image_check.h"

#include "file_io.h"
#include "kernel/create_kernel.h"
#include "kernel_image.h"
#include "reason_text/reason_text.h"

namespace tovu_tool {

CheckResult checkImage(const std::string& path) {
  CheckResult result;
  const FileContents contents = readWholeFile(path);
  if (!contents.ok()) {
    result.readError = contents.error;
    return result;
  }
  const tovu_reason::Outcome<tovu_kernel::CreatedKernel> created =
      tovu_kernel::createKernel(imageBytes(contents.bytes), contents.bytes.size());
  if (created.ok()) {
    result.verdict = CheckVerdict::kOk;
    result.reason = created.value().note;
  } else {
    result.verdict = CheckVerdict::kRefused;
    result.reason = created.reason();
  }
  if (result.reason) {
    result.reasonText = tovu_reason::reasonText(*result.reason, contents.bytes);
  }
  return result;
}

}  // namespace tovu_tool
