#include "commands/each_command.h"

#include "absl/types/span.h"
#include "commands/loaded_image.h"
#include "output/debug_output.h"
#include "tovu_elf/debug_sections.h"

namespace tovu_tool {

// A load that stops in a debug section shows the sections as far as it
// read them; one the container refuses has none to show.
ExitStatus runDebug(const Invocation& invocation, std::ostream& out, std::ostream& err) {
  return showLoadedImage(
      invocation, err,
      [&](const std::string& path, const tovu_elf::PartialLoad& load,
          absl::Span<const uint8_t> image) {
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

}  // namespace tovu_tool
