#include "commands/each_command.h"

#include <vector>

#include "image/image_check.h"
#include "image/kernel_image.h"
#include "input/file_io.h"
#include "output/json_output.h"
#include "output/text_output.h"
#include "output/utf8_text.h"

namespace tovu_tool {

// With --json every file named gets its document, the refused and the
// unreadable ones too, so that a reader of the lines loses none.
ExitStatus runInfo(const Invocation& invocation, std::ostream& out, std::ostream& err) {
  ExitStatus status = ExitStatus::kSuccess;
  for (const std::string& path : invocation.operands) {
    const FileContents contents = readWholeFile(path);
    if (!contents.ok()) {
      status = worse(status, refuse(err, path, contents.error));
      if (invocation.json) {
        writeUnreadableJson(out, path, contents.error);
      }
      continue;
    }
    const InputBytes& image = contents.bytes;
    const KernelCreation creation = createKernel(image);
    if (!creation.linkOut) {
      status = worse(status, refuseImage(err, path, creation));
      if (invocation.json) {
        writeKernelRefusalJson(out, path, creation);
      }
      continue;
    }
    const KernelReport report = describeKernel(*creation.linkOut, queryImage(image));
    if (invocation.json) {
      writeKernelJson(out, path, report, kernelNotes(creation.notes, image));
    } else {
      writeKernelText(out, path, report);
    }
  }
  return status;
}

}  // namespace tovu_tool
