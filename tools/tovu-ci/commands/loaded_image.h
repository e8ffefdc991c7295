// What `sections` and `debug` share: the image object the library's load
// makes, or what it read before it refused.
#ifndef TOVU_TOOL_LOADED_IMAGE_H
#define TOVU_TOOL_LOADED_IMAGE_H

#include <ostream>
#include <string>

#include "absl/types/span.h"
#include "commands/each_command.h"
#include "input/file_io.h"
#include "output/utf8_text.h"
#include "reason_text/reason_text.h"
#include "tovu_elf/elf.h"

namespace tovu_tool {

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
  const tovu_elf::PartialLoad load =
      tovu_elf::ELF::openPartly(tovu_elf::ByteSpan(contents.bytes.data(), contents.bytes.size()));
  show(path, load, absl::MakeConstSpan(contents.bytes));
  if (!load.outcome.ok()) {
    return refuse(err, path,
                  "refused: " + terminalText(tovu_reason::codeAndText(load.outcome.reason(),
                                                                      contents.bytes)));
  }
  return ExitStatus::kSuccess;
}

}  // namespace tovu_tool

#endif
