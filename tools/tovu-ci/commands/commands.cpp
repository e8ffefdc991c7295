#include "commands/commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "attributes/attribute_scan.h"
#include "commands/diff_command.h"
#include "image/kernel_image.h"
#include "image/saved_list.h"
#include "image/section_table.h"
#include "input/file_io.h"
#include "input/file_walk.h"
#include "jobs/check_run.h"
#include "jobs/progress_line.h"
#include "output/check_output.h"
#include "output/debug_output.h"
#include "output/json_output.h"
#include "output/sections_output.h"
#include "output/text_output.h"
#include "output/utf8_text.h"
#include "reason_text/reason_text.h"
#include "tovu_ci_compiler.h"
#include "tovu_elf/debug_sections.h"
#include "tovu_elf/elf.h"
#include "tovu_elf/elf_handle.h"

namespace tovu_tool {
namespace {

ExitStatus refuse(std::ostream& err, const std::string& file, const std::string& why) {
  err << "tovu-ci: " << terminalText(file) << ": " << why << '\n';
  return ExitStatus::kRefused;
}

tovu_elf::ByteSpan spanOf(const std::vector<uint8_t>& bytes) {
  return tovu_elf::ByteSpan(bytes.data(), bytes.size());
}

// Reads the file and creates its kernel; on failure reports it and leaves
// the creation without a link-out.
KernelCreation openKernel(const std::string& path, std::vector<uint8_t>& image, std::ostream& err) {
  FileContents contents = readWholeFile(path);
  if (!contents.ok()) {
    refuse(err, path, contents.error);
    return {};
  }
  image = std::move(contents.bytes);
  KernelCreation creation = kernelCreationOf(image);
  if (creation.verdict != ImageVerdict::kKernel) {
    refuse(err, path, terminalText(refusalLine(creation)));
  }
  return creation;
}

ExitStatus runCheck(const Invocation& invocation, std::ostream& out, std::ostream& err,
                    const BeforeRead& beforeRead) {
  CheckSummary summary;
  const unsigned jobs = invocation.jobs != 0 ? invocation.jobs : defaultJobs();
  std::optional<ProgressLine> progress;
  const auto sink = [&](size_t index, const WalkedFile& file, const CheckResult& result) {
    if (progress) {
      progress->beforeOutput();
    }
    if (invocation.json) {
      writeCheckJson(out, file.path, result);
    } else {
      writeCheckText(out, file.path, result);
    }
    if (file.directory) {
      summary.addUnreadableDirectory();
    } else {
      summary.add(result);
    }
    if (progress) {
      progress->afterOutput(index + 1);
    }
    // Standard output that fails ends the run: nothing more can be told.
    return static_cast<bool>(out);
  };
  if (::isatty(STDERR_FILENO) == 1) {
    // The progress line tells the total, so the walk comes first.
    const FileList list = collectFiles(invocation.operands);
    summary.setSkipped(list.skipped);
    progress.emplace(out, err, ::isatty(STDOUT_FILENO) == 1, true, list.files.size());
    checkInOrder(list.files, jobs, sink, beforeRead);
  } else {
    // With no progress line to show, the checks begin while the walk goes on.
    summary.setSkipped(checkWalkInOrder(invocation.operands, jobs, sink, beforeRead));
  }
  if (invocation.json) {
    summary.writeJson(out);
  } else {
    summary.writeText(out);
  }
  return summary.allOk() ? ExitStatus::kSuccess : ExitStatus::kRefused;
}

// With --json every file named gets its document, the refused and the
// unreadable ones too, so that a reader of the lines loses none.
ExitStatus runInfo(const Invocation& invocation, std::ostream& out, std::ostream& err) {
  ExitStatus status = ExitStatus::kSuccess;
  for (const std::string& path : invocation.operands) {
    const FileContents contents = readWholeFile(path);
    if (!contents.ok()) {
      status = refuse(err, path, contents.error);
      if (invocation.json) {
        writeUnreadableJson(out, path, contents.error);
      }
      continue;
    }
    const std::vector<uint8_t>& image = contents.bytes;
    const KernelCreation creation = kernelCreationOf(image);
    if (!creation.linkOut) {
      status = refuse(err, path, terminalText(refusalLine(creation)));
      if (invocation.json) {
        writeKernelRefusalJson(out, path, creation);
      }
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

// `sections` and `debug` show the image object that the library's load
// makes; for an image it refuses, what the load read before it refused, then
// the reason. `show` gets the load and the image's bytes.
template <typename Show>
ExitStatus showLoadedImage(const Invocation& invocation, std::ostream& err, Show show) {
  const std::string& path = invocation.operands.front();
  const FileContents contents = readWholeFile(path);
  if (!contents.ok()) {
    return refuse(err, path, contents.error);
  }
  const tovu_elf::PartialLoad load = tovu_elf::ELF::openPartly(spanOf(contents.bytes));
  show(path, load, contents.bytes);
  if (!load.outcome.ok()) {
    return refuse(err, path,
                  "refused: " + terminalText(tovu_reason::codeAndText(load.outcome.reason(),
                                                                      contents.bytes)));
  }
  return ExitStatus::kSuccess;
}

ExitStatus runSections(const Invocation& invocation, std::ostream& out, std::ostream& err) {
  return showLoadedImage(invocation, err,
                         [&](const std::string& path, const tovu_elf::PartialLoad& load,
                             const std::vector<uint8_t>& image) {
                           std::vector<SectionRow> rows;
                           if (load.elf) {
                             rows = sectionTable(*load.elf);
                           }
                           if (invocation.json && !load.outcome.ok()) {
                             writeRefusedSectionsJson(out, path, load.elf ? &rows : nullptr,
                                                      load.outcome.reason(), image);
                           } else if (invocation.json) {
                             writeSectionsJson(out, path, rows);
                           } else if (load.elf) {
                             writeSectionsText(out, path, rows);
                           }
                         });
}

// A load that stops in a debug section shows the sections as far as it
// read them; one the container refuses has none to show.
ExitStatus runDebug(const Invocation& invocation, std::ostream& out, std::ostream& err) {
  return showLoadedImage(
      invocation, err,
      [&](const std::string& path, const tovu_elf::PartialLoad& load,
          const std::vector<uint8_t>& image) {
        const tovu_reason::Reason* stop = load.outcome.ok() ? nullptr : &load.outcome.reason();
        const bool debugStop = stop != nullptr && tovu_elf::debugSectionOf(stop->code()) != nullptr;
        const bool shown = load.elf && (stop == nullptr || debugStop);
        if (shown && invocation.json) {
          writeDebugJson(out, path, *load.elf, stop);
        } else if (shown) {
          writeDebugText(out, path, *load.elf, stop);
        }
        if (stop != nullptr && invocation.json) {
          writeDebugRefusalJson(out, path, *stop, image);
        }
      });
}

// The exported query answers all ones both for an image that does not load
// and for one without attribute information; the internal interface tells
// the two apart.
ExitStatus runFlags(const Invocation& invocation, std::ostream& out, std::ostream& err) {
  const std::string& path = invocation.operands.front();
  const FileContents contents = readWholeFile(path);
  if (!contents.ok()) {
    return refuse(err, path, contents.error);
  }
  const tovu_reason::Outcome<tovu_elf::ImageHandle> image =
      tovu_elf::openHandle(contents.bytes.data(), contents.bytes.size(), false);
  if (!image.ok()) {
    return refuse(err, path,
                  "not a loadable device image: " +
                      terminalText(tovu_reason::codeAndText(image.reason(), contents.bytes)));
  }
  const tovu_attributes::AttributeScan scan =
      tovu_attributes::scanELFAttributes(image.value().get());
  const bool hasAttributes = !scan.attributes.empty();
  const ciExeInfoFlag flags = _ciGetExeInfo(contents.bytes.data(), contents.bytes.size());
  // The library prints on the process's standard output.
  out.flush();
  std::cout.flush();
  _ciPrintExeInfo(flags);
  std::cout.flush();
  if (scan.note) {
    err << "tovu-ci: " << terminalText(path)
        << ": note: " << terminalText(tovu_reason::codeAndText(*scan.note, contents.bytes)) << '\n';
  }
  if (!hasAttributes) {
    err << "tovu-ci: " << terminalText(path)
        << ": no attribute information: the image has no .riscv.attributes section, or "
           "nothing in it that the library keeps\n";
  }
  return ExitStatus::kSuccess;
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

ExitStatus runSave(const Invocation& invocation, std::ostream& out, std::ostream& err) {
  const std::string& imagePath = invocation.operands[0];
  const std::string& savePath = invocation.operands[1];
  const bool toStandardOutput = savePath == kStandardOutput;
  if (!toStandardOutput && sameFile(imagePath, savePath)) {
    err << "tovu-ci: " << terminalText(savePath)
        << ": is the input image; the saved list would overwrite it\n";
    return ExitStatus::kUsage;
  }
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

ExitStatus runLoad(const Invocation& invocation, std::ostream& out, std::ostream& err) {
  const std::string& path = invocation.operands.front();
  const FileContents contents = readWholeFile(path);
  if (!contents.ok()) {
    return refuse(err, path, contents.error);
  }
  const RestoredList restored = restoreSavedList(contents.bytes, invocation.newValue);
  if (!restored.list) {
    return refuse(err, path, "not a saved compile-out list: " + terminalText(restored.refusal));
  }
  if (invocation.json) {
    writeCompileOutListJson(out, path, *restored.list);
  } else {
    writeCompileOutListText(out, path, *restored.list);
  }
  return ExitStatus::kSuccess;
}

}  // namespace

ExitStatus runCommand(const Invocation& invocation, std::ostream& out, std::ostream& err,
                      const BeforeRead& beforeRead) {
  switch (invocation.command) {
    case Command::kCheck:
      return runCheck(invocation, out, err, beforeRead);
    case Command::kInfo:
      return runInfo(invocation, out, err);
    case Command::kSections:
      return runSections(invocation, out, err);
    case Command::kDebug:
      return runDebug(invocation, out, err);
    case Command::kFlags:
      return runFlags(invocation, out, err);
    case Command::kSave:
      return runSave(invocation, out, err);
    case Command::kLoad:
      return runLoad(invocation, out, err);
    case Command::kDiff:
      return runDiff(invocation, out, err);
  }
  return ExitStatus::kUsage;
}

}  // namespace tovu_tool
