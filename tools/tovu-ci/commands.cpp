/*
 * Runs the info, flags, save and load commands on files named by the operands. runCommand picks
 * the handler, and each handler reads its file whole before doing anything else. Info and save go
 * through openKernel to get a kernel's link-out, while flags and load work on the bytes alone.
 * Failures pass through refuse, which puts one line on err.
 */
#include "commands.h"

#include <iostream>
#include <optional>
#include <string>

#include "file_io.h"
#include "json_output.h"
#include "kernel_image.h"
#include "saved_list.h"
#include "text_output.h"
#include "tovu_ci_compiler.h"

namespace tovu_tool {
namespace {

// Returns the status as well, so a handler can report and leave in one statement; openKernel drops
// it and signals failure through its result.
ExitStatus refuse(std::ostream& err, const std::string& file, const std::string& why) {
  err << "tovu-ci: " << file << ": " << why << '\n';
  return ExitStatus::kRefused;
}

// Meant for verdicts other than kKernel: whatever is not kRefused gets the second text.
const char* verdictText(ImageVerdict verdict) {
  return verdict == ImageVerdict::kRefused ? "kernel creation refused the image"
                                           : "not a loadable device image";
}

// Reads the file and creates its kernel; on failure reports it and leaves
// the creation without a link-out.
KernelCreation openKernel(const std::string& path, std::vector<uint8_t>& image, std::ostream& err) {
  FileContents contents = readWholeFile(path);
  if (!contents.ok()) {
    refuse(err, path, contents.error);
    return {};
  }
  // The bytes go to the caller's vector because runInfo still needs them for describeKernel after
  // this function returns.
  image = std::move(contents.bytes);
  // The library writes its own error line for a bad stack size to stderr;
  // ours follows it, so the two stay in order.
  err.flush();
  KernelCreation creation = createKernel(image);
  if (creation.verdict != ImageVerdict::kKernel) {
    refuse(err, path, verdictText(creation.verdict));
  }
  return creation;
}

ExitStatus runInfo(const Invocation& invocation, std::ostream& out, std::ostream& err) {
  // One bad file makes the final status kRefused, but the remaining operands are still handled:
  // with a good, a bad and a good file, two reports are written.
  ExitStatus status = ExitStatus::kSuccess;
  for (const std::string& path : invocation.operands) {
    std::vector<uint8_t> image;
    const KernelCreation creation = openKernel(path, image, err);
    if (!creation.linkOut) {
      status = ExitStatus::kRefused;
      continue;
    }
    const KernelReport report = describeKernel(*creation.linkOut, image);
    if (invocation.json) {
      writeKernelJson(out, path, report);
    } else {
      writeKernelText(out, path, report);
    }
  }
  return status;
}

// Creates no kernel, so the only refusal here is a file that cannot be read.
ExitStatus runFlags(const Invocation& invocation, std::ostream& out, std::ostream& err) {
  const std::string& path = invocation.operands.front();
  const FileContents contents = readWholeFile(path);
  if (!contents.ok()) {
    return refuse(err, path, contents.error);
  }
  const ciExeInfoFlag flags = _ciGetExeInfo(contents.bytes.data(), contents.bytes.size());
  // The library prints on the process's standard output.
  out.flush();
  // out may be another stream than std::cout, so both are flushed to keep earlier output ahead of
  // the library's.
  std::cout.flush();
  _ciPrintExeInfo(flags);
  std::cout.flush();
  return ExitStatus::kSuccess;
}

// Needs two operands, the image and then the file to write. That file is not touched until the
// list has been made, so a refused image leaves it as it was.
ExitStatus runSave(const Invocation& invocation, std::ostream& out, std::ostream& err) {
  const std::string& imagePath = invocation.operands[0];
  const std::string& savePath = invocation.operands[1];
  std::vector<uint8_t> image;
  const KernelCreation creation = openKernel(imagePath, image, err);
  if (!creation.linkOut) {
    return ExitStatus::kRefused;
  }
  const std::optional<std::vector<uint8_t>> saved =
      saveCompileOutList(creation.linkOut->compileOutList, invocation.newValue);
  if (!saved) {
    return refuse(err, imagePath, "the compile-out list could not be saved");
  }
  // An empty string means the write succeeded; otherwise it holds the reason, reported against the
  // output file rather than the image.
  const std::string failure = writeWholeFile(savePath, saved->data(), saved->size());
  if (!failure.empty()) {
    return refuse(err, savePath, failure);
  }
  out << imagePath << ": compile-out list saved to " << savePath << " (" << saved->size()
      << " bytes)\n";
  return ExitStatus::kSuccess;
}

ExitStatus runLoad(const Invocation& invocation, std::ostream& out, std::ostream& err) {
  const std::string& path = invocation.operands.front();
  const FileContents contents = readWholeFile(path);
  if (!contents.ok()) {
    return refuse(err, path, contents.error);
  }
  const std::optional<CompileOutListReport> list =
      restoreCompileOutList(contents.bytes, invocation.newValue);
  if (!list) {
    return refuse(err, path, "not a saved compile-out list");
  }
  if (invocation.json) {
    writeCompileOutListJson(out, path, *list);
  } else {
    writeCompileOutListText(out, path, *list);
  }
  return ExitStatus::kSuccess;
}

}  // namespace

ExitStatus runCommand(const Invocation& invocation, std::ostream& out, std::ostream& err) {
  switch (invocation.command) {
    case Command::kInfo:
      return runInfo(invocation, out, err);
    case Command::kFlags:
      return runFlags(invocation, out, err);
    case Command::kSave:
      return runSave(invocation, out, err);
    case Command::kLoad:
      return runLoad(invocation, out, err);
  }
  // Reached only when the command matches none of the cases.
  return ExitStatus::kUsage;
}

}  // namespace tovu_tool
