#include "readelf_sections.h"

#include <cstdio>
#include <sstream>

namespace tovu_test {

// "  [ 1] .text  PROGBITS  0000000000010000 001000 000040 00  AX  0   0  4":
// name, type, address, offset, size, entry size, flags (may be empty),
// link, info, alignment; section 0 has no name either.
std::vector<ReadelfRow> readelfSections(const std::string& file) {
  std::vector<ReadelfRow> rows;
  FILE* pipe = ::popen(("readelf -S -W " + file).c_str(), "r");
  if (pipe == nullptr) {
    return rows;
  }
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    const std::string text = line;
    const size_t open = text.find("  [");
    const size_t close = text.find(']');
    if (open != 0 || close == std::string::npos || text.find("[Nr]") != std::string::npos) {
      continue;
    }
    std::istringstream fields(text.substr(close + 1));
    std::vector<std::string> words;
    for (std::string word; fields >> word;) {
      words.push_back(word);
    }
    if (words.size() == 8) {
      words.insert(words.begin(), "");
    }
    if (words.size() == 9) {
      words.insert(words.begin() + 6, "");
    }
    ReadelfRow row;
    row.index = std::stoul(text.substr(3, close - 3));
    row.name = words.at(0);
    row.type = words.at(1);
    row.offset = std::stoul(words.at(3), nullptr, 16);
    row.size = std::stoul(words.at(4), nullptr, 16);
    row.flags = words.at(6);
    rows.push_back(row);
  }
  ::pclose(pipe);
  return rows;
}

}  // namespace tovu_test
