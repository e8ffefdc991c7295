// `sections`: the section table as the library reads it, against readelf on
// the sample, and on written images whose table has something to show.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/image_writer.h"
#include "support/kernel_image.h"
#include "tool_runner.h"

namespace tovu_test {
namespace {

const std::string kSample = TOVU_SAMPLE_IMAGE;

struct ReadelfRow {
  size_t index = 0;
  std::string name;
  std::string type;
  std::string flags;
  unsigned long offset = 0;
  unsigned long size = 0;
};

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

TEST(ToolSections, TheSampleAsReadelfShowsIt) {
  const std::vector<ReadelfRow> expected = readelfSections(kSample);
  ASSERT_GT(expected.size(), 15U);
  const ToolRun run = runTool({"sections", "--json", kSample});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
  const std::vector<nlohmann::json> documents = jsonLines(run.out);
  ASSERT_EQ(documents.size(), 1U);
  const nlohmann::json& sections = documents[0].at("sections");
  ASSERT_EQ(sections.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const ReadelfRow& row = expected[i];
    const nlohmann::json& section = sections[i];
    EXPECT_EQ(section.at("index"), row.index);
    EXPECT_EQ(section.at("name"), row.name);
    EXPECT_EQ(section.at("type"), row.type) << row.name;
    EXPECT_EQ(section.at("flags"), row.flags) << row.name;
    EXPECT_EQ(section.at("offset"), row.offset) << row.name;
    EXPECT_EQ(section.at("size"), row.size) << row.name;
    // The whole sample is in the file, except what has no bytes there.
    EXPECT_EQ(section.at("inFile"), row.type == "NOBITS" || row.type == "NULL" ? 0 : row.size)
        << row.name;
  }
}

// The rows with each kind of use, as the text form shows them.
TEST(ToolSections, TextRowsSayWhatTheLibraryDoesWithEachSection) {
  const ToolRun run = runTool({"sections", kSample});
  EXPECT_EQ(run.exitStatus, 0);
  const std::vector<std::string> text = lines(run.out);
  ASSERT_GT(text.size(), 18U);
  EXPECT_EQ(text[0], kSample + ": " + std::to_string(text.size() - 2) + " sections");
  EXPECT_EQ(text[1],
            "  [Nr] Name               Type              Flags  Offset        Size   In file  Use");
  EXPECT_EQ(text[2 + 1],
            "  [ 1] .text              PROGBITS          AX     0x1000          64        64  "
            "kernel copies");
  EXPECT_EQ(text[2 + 6],
            "  [ 6] .bss               NOBITS            WA     0x201c         256         0  "
            "kernel reads size");
  EXPECT_EQ(text[2 + 8],
            "  [ 8] .tovu.stack.rv     PROGBITS                 0x201c           5         5  "
            "kernel reads");
  EXPECT_EQ(text[2 + 12],
            "  [12] .tovu.dbg.id       PROGBITS                 0x204d           5         5  "
            "decoded: idInfo");
}

// A section the image cuts short, a second section of a name (lookups take
// the first, so only that one is used), a name with a control character and
// a type without a name.
TEST(ToolSections, WhatAWrittenTableHolds) {
  KernelImage kernel;
  kernel.text = Bytes(16, 0x13);
  Section second;
  second.name = ".text";
  second.data = Bytes(8, 0);
  Section odd;
  odd.name = std::string("odd\x1b[2J", 7);
  odd.type = 0x12345;
  odd.data = Bytes(3, 1);
  Section cut;
  cut.name = ".cut";
  cut.size = 1000;
  kernel.extra = {second, odd, cut};
  ImageWriter writer = kernelImageWriter(kernel);
  // The cut section starts 10 bytes before the end of the image.
  const size_t imageSize = writer.build().size();
  kernel.extra.back().offset = imageSize - 10;
  const Bytes image = kernelImageWriter(kernel).build();
  ASSERT_EQ(image.size(), imageSize);
  const std::string file = scratchDirectory() + "/table.elf";
  writeBytes(file, image);

  const ToolRun json = runTool({"sections", "--json", file});
  EXPECT_EQ(json.exitStatus, 0);
  const std::vector<nlohmann::json> documents = jsonLines(json.out);
  ASSERT_EQ(documents.size(), 1U);
  const nlohmann::json& sections = documents[0].at("sections");
  std::vector<const nlohmann::json*> texts;
  int others = 0;
  for (const nlohmann::json& section : sections) {
    if (section.at("name") == ".text") {
      texts.push_back(&section);
    } else if (section.at("name") == ".cut") {
      EXPECT_EQ(section.at("size"), 1000);
      EXPECT_EQ(section.at("inFile"), 10);
      ++others;
    } else if (section.at("typeValue") == 0x12345) {
      EXPECT_EQ(section.at("name"), odd.name);
      EXPECT_EQ(section.at("type"), "0x12345");
      ++others;
    }
  }
  EXPECT_EQ(others, 2);
  ASSERT_EQ(texts.size(), 2U);
  EXPECT_EQ(texts[0]->at("kernel"), "copied");
  EXPECT_EQ(texts[0]->at("inFile"), 16);
  EXPECT_TRUE(texts[1]->at("kernel").is_null());

  const ToolRun text = runTool({"sections", file});
  EXPECT_EQ(text.exitStatus, 0);
  EXPECT_EQ(text.out.find('\x1b'), std::string::npos);
  EXPECT_NE(text.out.find("] odd^[[2J "), std::string::npos) << text.out;
}

TEST(ToolSections, RefusedImagesSayWhy) {
  const std::string file = scratchDirectory() + "/text.txt";
  writeBytes(file, bytesOf("this is not a device image\n"));
  for (const char* command : {"sections", "debug"}) {
    const ToolRun run = runTool({command, file});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "tovu-ci: " + file +
                           ": refused: container/bad-magic: e_ident starts 74 68 69 73, not 7f 45 "
                           "4c 46\n");
  }
  const ToolRun debug = runTool({"sections", TOVU_BAD_DEBUG_IMAGE});
  EXPECT_EQ(debug.exitStatus, 1);
  EXPECT_EQ(debug.err, std::string("tovu-ci: ") + TOVU_BAD_DEBUG_IMAGE +
                           ": refused: debug/id-cut-short: debug section .tovu.dbg.id: 3 bytes, "
                           "fewer than the 5 of the record\n");
}

}  // namespace
}  // namespace tovu_test
