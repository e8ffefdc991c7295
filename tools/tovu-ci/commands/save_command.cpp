#include "commands/each_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <vector>

#include "image/kernel_image.h"
#include "image/saved_list.h"
#include "input/file_io.h"
#include "output/utf8_text.h"

namespace tovu_tool {
namespace {

// Reads the file and creates its kernel; on failure reports it, sets
// `status` and leaves the creation without a link-out.
KernelCreation openKernel(const std::string& path, InputBytes& image, std::ostream& err,
                          ExitStatus& status) {
  FileContents contents = readWholeFile(path);
  if (!contents.ok()) {
    status = refuse(err, path, contents.error);
    return {};
  }
  image = std::move(contents.bytes);
  KernelCreation creation = createKernel(image);
  if (creation.verdict != ImageVerdict::kKernel) {
    status = refuseImage(err, path, creation);
  }
  return creation;
}

// True when both name one existing file (through links or other spellings).
bool sameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// True when the path names the file standard output goes to (/dev/stdout,
// or the file or pipe it is redirected to).
bool namesStandardOutput(const std::string& path) {
  struct stat output {};
  struct stat named {};
  return ::fstat(STDOUT_FILENO, &output) == 0 && ::stat(path.c_str(), &named) == 0 &&
         output.st_dev == named.st_dev && output.st_ino == named.st_ino;
}

// "-" for FILE: the saved list is standard output.
constexpr const char kStandardOutput[] = "-";

}  // namespace

ExitStatus runSave(const Invocation& invocation, std::ostream& out, std::ostream& err) {
  const std::string& imagePath = invocation.operands[0];
  const std::string& savePath = invocation.operands[1];
  const bool toStandardOutput = savePath == kStandardOutput;
  if (!toStandardOutput && sameFile(imagePath, savePath)) {
    err << "tovu-ci: " << terminalText(savePath)
        << ": is the input image; the saved list would overwrite it\n";
    return ExitStatus::kUsage;
  }
  InputBytes image;
  ExitStatus notOpened = ExitStatus::kRefused;
  const KernelCreation creation = openKernel(imagePath, image, err, notOpened);
  if (!creation.linkOut) {
    return notOpened;
  }
  const std::optional<std::vector<uint8_t>> saved =
      saveCompileOutList(creation.linkOut->compileOutList, invocation.newValue);
  if (!saved) {
    return refuse(err, imagePath, "the compile-out list could not be saved");
  }
  // The status line keeps out of the saved bytes when they go to standard
  // output, under either name.
  std::ostream& status = toStandardOutput || namesStandardOutput(savePath) ? err : out;
  if (toStandardOutput) {
    out.write(reinterpret_cast<const char*>(saved->data()),
              static_cast<std::streamsize>(saved->size()));
    if (!out.flush()) {
      return ExitStatus::kUsage;  // not saved; main says why
    }
  } else {
    const std::string failure = writeWholeFile(savePath, saved->data(), saved->size());
    if (!failure.empty()) {
      err << "tovu-ci: " << terminalText(savePath) << ": " << failure << '\n';
      return ExitStatus::kUsage;  // an output that cannot be written, as for standard output
    }
  }
  status << terminalText(imagePath) << ": compile-out list saved to "
         << (toStandardOutput ? std::string("standard output") : terminalText(savePath)) << " ("
         << saved->size() << " bytes)\n";
  return ExitStatus::kSuccess;
}

}  // namespace tovu_tool
