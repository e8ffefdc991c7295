// The section table as `readelf -S -W` shows it, row by row: the facts the
// tool's tests hold the tool's own readings against.
#ifndef TOVU_TESTS_TOOL_READELF_SECTIONS_H
#define TOVU_TESTS_TOOL_READELF_SECTIONS_H

#include <cstddef>
#include <string>
#include <vector>

namespace tovu_test {

struct ReadelfRow {
  size_t index = 0;
  std::string name;
  std::string type;
  std::string flags;
  unsigned long offset = 0;
  unsigned long size = 0;
};

// The rows of every section of the file in table order, section 0 (which
// has no name) included; none when readelf cannot be run.
std::vector<ReadelfRow> readelfSections(const std::string& file);

}  // namespace tovu_test

#endif
