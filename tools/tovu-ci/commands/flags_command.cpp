#include "commands/each_command.h"

#include <iostream>

#include "attributes/attribute_scan.h"
#include "input/file_io.h"
#include "output/utf8_text.h"
#include "reason_text/reason_text.h"
#include "tovu_ci_compiler.h"
#include "tovu_elf/elf_handle.h"

namespace tovu_tool {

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

}  // namespace tovu_tool
