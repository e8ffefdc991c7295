#include "commands/each_command.h"

#include <vector>

#include "commands/loaded_image.h"
#include "image/section_table.h"
#include "output/sections_output.h"

namespace tovu_tool {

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

}  // namespace tovu_tool
