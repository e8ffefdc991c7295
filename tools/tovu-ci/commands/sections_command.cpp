/*
 * Shows an image's section table as JSON or text. showLoadedImage reads the file, calls the lambda
 * below with the result of the load, and reports a refusal on err after the lambda returns. The
 * lambda therefore only writes to out and leaves the exit status to its caller.
 */
#include "commands/each_command.h"

#include <vector>

#include "absl/types/span.h"
#include "commands/loaded_image.h"
#include "image/section_table.h"
#include "output/sections_output.h"
#include "reason_text/reason_text.h"
#include "tovu_elf/elf_layout.h"

namespace tovu_tool {

namespace {

// How the reader read the header, when EI_CLASS or EI_DATA names neither.
std::string headerReadingOf(const tovu_elf::ElfReader& reader) {
  const tovu_elf::ByteSpan image = reader.image();
  // Passes the raw class byte beside the class the reader settled on, since the two can disagree.
  return tovu_reason::headerReadingText(
      tovu_reason::ClassReading{image[tovu_elf::layout::kIdentClass], reader.header().elfClass,
                                image[tovu_elf::layout::kIdentData]});
}

}  // namespace

ExitStatus runSections(const Invocation& invocation, std::ostream& out, std::ostream& err) {
  return showLoadedImage(invocation, err,
                         [&](const std::string& path, const tovu_elf::PartialLoad& load,
                             absl::Span<const uint8_t> image) {
                           std::vector<SectionRow> rows;
                           std::string reading;
                           // A refused load can still carry an elf, whose rows are then shown.
                           if (load.elf) {
                             rows = sectionTable(*load.elf);
                             reading = headerReadingOf(*load.elf->reader);
                           }
                           if (invocation.json && !load.outcome.ok()) {
                             // The null pointer keeps "no table was read" apart from a table with
                             // no rows.
                             writeRefusedSectionsJson(out, path, load.elf ? &rows : nullptr,
                                                      load.outcome.reason(), image);
                           } else if (invocation.json) {
                             writeSectionsJson(out, path, rows, reading);
                           } else if (load.elf) {
                             // In text mode a load without an elf prints nothing on out.
                             writeSectionsText(out, path, rows, reading);
                           }
                         });
}

}  // namespace tovu_tool
