#include "sections_output.h"

#include <iomanip>
#include <sstream>

#include "json_line.h"
#include "names.h"
#include "reason_text/reason_text.h"
#include "utf8_text.h"

namespace tovu_tool {
namespace {

// The kernel's use comes first: a row that has both a kernel use and a debug member shows only the
// former here, while the JSON output gives both. A row with neither gives an empty text.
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

// Pads to the width; a longer text pushes the rest of the row, as readelf
// -W does, rather than being cut.
std::string padded(std::string text, size_t width) {
  if (text.size() < width) {
    text.append(width - text.size(), ' ');
  }
  return text;
}

void writeRow(std::ostream& out, const SectionRow& row) {
  std::string line =
      "  [" + std::string(row.index < 10 ? " " : "") + std::to_string(row.index) + "] " +
      padded(terminalText(row.name), 18) + ' ' + padded(sectionTypeName(row.type), 17) + ' ' +
      padded(sectionFlagLetters(row.flags), 6) + ' ' + padded(tovu_reason::hexText(row.offset), 10);
  std::ostringstream numbers;
  numbers << std::setw(8) << row.size << "  " << std::setw(8) << row.inFile;
  line += numbers.str();
  const std::string use = useText(row);
  if (!use.empty()) {
    line += "  " + use;
  }
  out << line << '\n';
}

}  // namespace

void writeSectionsText(std::ostream& out, const std::string& file,
                       const std::vector<SectionRow>& rows) {
  out << terminalText(file) << ": " << rows.size() << (rows.size() == 1 ? " section" : " sections")
      << '\n';
  out << "  [Nr] Name               Type              Flags  Offset        Size   In file  Use\n";
  for (const SectionRow& row : rows) {
    writeRow(out, row);
  }
}

void writeSectionsJson(std::ostream& out, const std::string& file,
                       const std::vector<SectionRow>& rows) {
  Json sections = Json::array();
  for (const SectionRow& row : rows) {
    Json section = Json::object();
    section["index"] = row.index;
    section["name"] = jsonText(row.name);
    section["type"] = sectionTypeName(row.type);
    section["typeValue"] = row.type;
    section["flags"] = sectionFlagLetters(row.flags);
    section["flagsValue"] = tovu_reason::hexText(row.flags);
    section["offset"] = row.offset;
    section["size"] = row.size;
    section["inFile"] = row.inFile;
    section["kernel"] = row.kernelUse ? Json(kernelUseName(*row.kernelUse)) : Json(nullptr);
    section["debug"] = row.debugMember.empty() ? Json(nullptr) : Json(std::string(row.debugMember));
    sections.push_back(std::move(section));
  }
  Json document = fileDocument(file);
  document["sections"] = std::move(sections);
  writeJsonLine(out, document);
}

}  // namespace tovu_tool
