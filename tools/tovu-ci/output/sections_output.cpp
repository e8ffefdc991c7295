/*
 * Turns section rows into a table of aligned text or into one JSON document. The text path makes
 * all the cells first, measures each column over them and only then writes, so the heading and the
 * rows share one set of widths. The JSON path builds an object per row and writes the finished
 * document at the end. Both ask a row's SectionInFile which header fields the file holds, and show
 * a missing one as "-" or null.
 */
#include "output/sections_output.h"

#include <algorithm>
#include <array>
#include <utility>

#include "output/json_line.h"
#include "output/names.h"
#include "output/utf8_text.h"
#include "reason_text/reason_text.h"

namespace tovu_tool {
namespace {

using Field = tovu_reason::SectionField;

// A kernel use hides a debug member: a row with both yields only the kernel phrase here, while
// sectionsJson reports the two under separate keys. A row with neither gives an empty string,
// which lineOf takes as no last column.
std::string useText(const SectionRow& row) {
  if (row.kernelUse) {
    switch (*row.kernelUse) {
      case tovu_kernel::KernelUse::kCopied:
        return "kernel copies";
      case tovu_kernel::KernelUse::kRead:
        return "kernel reads";
      case tovu_kernel::KernelUse::kSize:
        return "kernel reads size";
    }
  }
  if (!row.debugMember.empty()) {
    return "decoded: " + std::string(row.debugMember);
  }
  return {};
}

std::string padded(std::string text, size_t width) {
  // Text at or over the width is kept whole, never cut. The test also guards the subtraction,
  // which is unsigned and would wrap.
  if (text.size() < width) {
    text.append(width - text.size(), ' ');
  }
  return text;
}

std::string rightAligned(const std::string& text, size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

// The cells of one row as they are shown, before padding.
enum Column : size_t { kIndex, kName, kType, kFlags, kOffset, kSize, kInFile, kColumns };
using Cells = std::array<std::string, kColumns>;

// A field of a header the image cuts before it: "-", not the zero it reads as.
std::string shown(bool inFile, std::string text) { return inFile ? std::move(text) : "-"; }

// The order must follow Column, since lineOf picks cells by its enumerators. The index and the
// in-file size are not header fields, so they are shown even when the header is cut. The name goes
// through terminalText before its width is measured, as an escape such as ^A is longer than the
// byte it stands for.
Cells cellsOf(const SectionRow& row) {
  const tovu_reason::SectionInFile& read = row.read;
  return {std::to_string(row.index),
          shown(read.holds(Field::kName), terminalText(row.name)),
          shown(read.holds(Field::kType), row.typeName),
          shown(read.holds(Field::kFlags), row.flagLetters),
          shown(read.holds(Field::kOffset), tovu_reason::hexText(row.offset)),
          shown(read.holds(Field::kSize), tovu_reason::hexText(row.size)),
          tovu_reason::hexText(row.inFile)};
}

// "header cut: 36 of 64 bytes in the file", for a row whose header the end
// of the image cuts.
std::string headerCutText(const SectionRow& row) {
  return "header cut: " + std::to_string(row.read.headerBytes) + " of " +
         std::to_string(row.read.headerSize) + " bytes in the file";
}

// The heading, which also gives each column its least width.
Cells heading() { return {"Nr", "Name", "Type", "Flags", "Offset", "Size", "In file"}; }
// In Column order. columnWidths measures the rows but not the heading, so each number must be at
// least the length of its heading: "In file" has 7 characters and gets 8.
constexpr std::array<size_t, kColumns> kLeastWidths = {2, 18, 17, 6, 9, 8, 8};

// Each column as wide as its widest cell, so that a long name or a wide
// offset moves the whole column rather than one row.
std::array<size_t, kColumns> columnWidths(const std::vector<Cells>& rows) {
  std::array<size_t, kColumns> widths = kLeastWidths;
  for (const Cells& cells : rows) {
    for (size_t i = 0; i < kColumns; ++i) {
      // A name cell of 25 bytes lifts the Name width from 18 to 25 for the whole table; a table
      // without rows keeps the least widths.
      widths[i] = std::max(widths[i], cells[i].size());
    }
  }
  return widths;
}

std::string lineOf(const Cells& cells, const std::array<size_t, kColumns>& widths,
                   const std::string& use) {
  std::string line =
      "  [" + rightAligned(cells[kIndex], widths[kIndex]) + "] " +
      padded(cells[kName], widths[kName]) + ' ' + padded(cells[kType], widths[kType]) + ' ' +
      padded(cells[kFlags], widths[kFlags]) + ' ' + padded(cells[kOffset], widths[kOffset]) + ' ' +
      rightAligned(cells[kSize], widths[kSize]) + "  " +
      rightAligned(cells[kInFile], widths[kInFile]);
  // The use comes last and unpadded, so its length moves no other column and a row without one
  // gets no trailing blanks for it.
  if (!use.empty()) {
    line += "  " + use;
  }
  return line;
}

}  // namespace

void writeSectionsText(std::ostream& out, const std::string& file,
                       const std::vector<SectionRow>& rows, const std::string& reading) {
  out << terminalText(file) << ": " << rows.size() << (rows.size() == 1 ? " section" : " sections")
      << (reading.empty() ? std::string() : " (" + reading + ")") << '\n';
  std::vector<Cells> cells;
  cells.reserve(rows.size());
  for (const SectionRow& row : rows) {
    cells.push_back(cellsOf(row));
  }
  const std::array<size_t, kColumns> widths = columnWidths(cells);
  out << lineOf(heading(), widths, "Use") << '\n';
  for (size_t i = 0; i < rows.size(); ++i) {
    // The cut note goes before the use, as in "header cut: 36 of 64 bytes in the file; kernel
    // reads".
    std::string use = rows[i].read.headerCut() ? headerCutText(rows[i]) : std::string();
    const std::string kernelUse = useText(rows[i]);
    if (!kernelUse.empty()) {
      use.append(use.empty() ? "" : "; ").append(kernelUse);
    }
    out << lineOf(cells[i], widths, use) << '\n';
  }
}

namespace {

// {"sh_name": true, ..., "sh_entsize": false}: whether the file holds all
// the bytes of each field of the header.
Json fieldsInFileJson(const tovu_reason::SectionInFile& read) {
  // The index is cast to Field below, so these names must stand in the order of its enumerators.
  // With 36 bytes of a 64-byte ELF header, sh_offset ends at byte 32 and is true, while sh_size
  // ends at byte 40 and is false, like the fields after it.
  static constexpr std::array<const char*, 10> kFieldNames = {
      "sh_name", "sh_type", "sh_flags", "sh_addr",      "sh_offset",
      "sh_size", "sh_link", "sh_info",  "sh_addralign", "sh_entsize"};
  Json fields = Json::object();
  for (size_t i = 0; i < kFieldNames.size(); ++i) {
    fields[kFieldNames[i]] = read.holds(static_cast<Field>(i));
  }
  return fields;
}

Json sectionsJson(const std::vector<SectionRow>& rows) {
  Json sections = Json::array();
  for (const SectionRow& row : rows) {
    // A field the file lacks is null, not the zero it reads as.
    const tovu_reason::SectionInFile& read = row.read;
    Json section = Json::object();
    section["index"] = row.index;
    if (read.holds(Field::kName)) {
      setText(section, "name", row.name);
    } else {
      section["name"] = nullptr;
    }
    // Wrapping both arms in Json gives the conditional one type that can hold either the value or
    // null.
    section["type"] = read.holds(Field::kType) ? Json(row.typeName) : Json(nullptr);
    section["typeValue"] = read.holds(Field::kType) ? Json(row.type) : Json(nullptr);
    section["flags"] = read.holds(Field::kFlags) ? Json(row.flagLetters) : Json(nullptr);
    section["flagsValue"] =
        read.holds(Field::kFlags) ? Json(tovu_reason::hexText(row.flags)) : Json(nullptr);
    section["offset"] = read.holds(Field::kOffset) ? Json(row.offset) : Json(nullptr);
    section["size"] = read.holds(Field::kSize) ? Json(row.size) : Json(nullptr);
    section["inFile"] = row.inFile;
    // This key exists only for a cut header, unlike the fields above, which are present with null
    // when they are missing.
    if (read.headerCut()) {
      section["headerInFile"] = read.headerBytes;
    }
    section["fieldsInFile"] = fieldsInFileJson(read);
    section["kernel"] = row.kernelUse ? Json(kernelUseName(*row.kernelUse)) : Json(nullptr);
    section["debug"] = row.debugMember.empty() ? Json(nullptr) : Json(std::string(row.debugMember));
    sections.push_back(std::move(section));
  }
  return sections;
}

}  // namespace

void writeSectionsJson(std::ostream& out, const std::string& file,
                       const std::vector<SectionRow>& rows, const std::string& reading) {
  Json document = fileDocument(file);
  if (!reading.empty()) {
    document["headerReading"] = reading;
  }
  document["sections"] = sectionsJson(rows);
  writeJsonLine(out, document);
}

void writeRefusedSectionsJson(std::ostream& out, const std::string& file,
                              const std::vector<SectionRow>* rows,
                              const tovu_reason::Reason& refusal, absl::Span<const uint8_t> image) {
  Json document = fileDocument(file);
  // A null pointer leaves the key out, whereas a table that was read but has no rows still gives
  // an empty array.
  if (rows != nullptr) {
    document["sections"] = sectionsJson(*rows);
  }
  setRefusal(document, refusal, image);
  writeJsonLine(out, document);
}

}  // namespace tovu_tool
