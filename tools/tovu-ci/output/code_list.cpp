#include "output/code_list.h"

#include "reason_text/reason_text.h"

namespace tovu_tool {

namespace {

constexpr const char kHeading[] =
    "The codes of the library's reasons, as the tool prints them and scripts\n"
    "match them, each with what it means. For the stack codes alone, the\n"
    "library's exported kernel creation also writes a line to the host's\n"
    "standard error, shown after \"stderr:\" (CORE is SPU, VCU or VPU, TEXT the\n"
    "section's text byte for byte); the other codes write none.\n"
    "\n";

}  // namespace

std::string codeListText() {
  std::string text = kHeading;
  for (const tovu_reason::CodeEntry& entry : tovu_reason::everyCode()) {
    text.append(entry.name).append("\n    ").append(entry.meaning).append("\n");
    if (!entry.hostLine.empty()) {
      text.append("    stderr: ").append(entry.hostLine).append("\n");
    }
  }
  return text;
}

}  // namespace tovu_tool
