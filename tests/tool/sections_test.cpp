// `sections`: the section table as the library reads it, against readelf on
// the sample, and on written images whose table has something to show.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "readelf_sections.h"
#include "support/image_writer.h"
#include "support/kernel_image.h"
#include "tool_runner.h"

namespace tovu_test {
namespace {

const std::string kSample = TOVU_SAMPLE_IMAGE;

// The sample, and real files of this machine with the types of x86-64 or
// AArch64 (GNU_HASH, VERSYM, VERNEED, INIT_ARRAY, ...).
TEST(ToolSections, RealFilesAsReadelfShowsThem) {
  for (const std::string& file : {kSample, std::string("/bin/ls")}) {
    const std::vector<ReadelfRow> expected = readelfSections(file);
    ASSERT_GT(expected.size(), 15U) << file;
    const ToolRun run = runTool({"sections", "--json", file});
    EXPECT_EQ(run.exitStatus, 0) << file;
    EXPECT_EQ(run.err, "") << file;
    const std::vector<nlohmann::json> documents = jsonLines(run.out);
    ASSERT_EQ(documents.size(), 1U) << file;
    const nlohmann::json& sections = documents[0].at("sections");
    ASSERT_EQ(sections.size(), expected.size()) << file;
    for (size_t i = 0; i < expected.size(); ++i) {
      const ReadelfRow& row = expected[i];
      const nlohmann::json& section = sections[i];
      EXPECT_EQ(section.at("index"), row.index);
      EXPECT_EQ(section.at("name"), row.name);
      EXPECT_EQ(section.at("type"), row.type) << file << " " << row.name;
      EXPECT_EQ(section.at("flags"), row.flags) << file << " " << row.name;
      EXPECT_EQ(section.at("offset"), row.offset) << file << " " << row.name;
      EXPECT_EQ(section.at("size"), row.size) << file << " " << row.name;
      // The whole file is there, except what has no bytes in it.
      EXPECT_EQ(section.at("inFile"), row.type == "NOBITS" || row.type == "NULL" ? 0 : row.size)
          << file << " " << row.name;
    }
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
            "  [ 1] .text              PROGBITS          AX     0x1000        0x40      0x40  "
            "kernel copies");
  EXPECT_EQ(text[2 + 6],
            "  [ 6] .bss               NOBITS            WA     0x201c       0x100       0x0  "
            "kernel reads size");
  EXPECT_EQ(text[2 + 8],
            "  [ 8] .tovu.stack.rv     PROGBITS                 0x201c         0x5       0x5  "
            "kernel reads");
  EXPECT_EQ(text[2 + 12],
            "  [12] .tovu.dbg.id       PROGBITS                 0x204d         0x5       0x5  "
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

// A header the end of the image cuts after sh_offset: its row is marked,
// and the fields the file lacks are not shown as the zeros they read as.
TEST(ToolSections, AHeaderTheImageCutsShowsOnlyWhatTheFileHolds) {
  for (const unsigned elfClass : {32u, 64u}) {
    for (const bool bigEndian : {false, true}) {
      SCOPED_TRACE(std::to_string(elfClass) + (bigEndian ? " big-endian" : ""));
      ImageWriter writer(elfClass, bigEndian);
      writer.addText(".text", "code").addText(".data", "data!");
      const Bytes whole = writer.build();
      // .shstrtab's header is the last: the image ends after its sh_offset.
      const uint64_t lastAt = writer.sectionHeaderOffset(3);
      const unsigned headerBytes = elfClass == 32 ? 20 : 32;
      const std::string wholeFile = scratchDirectory() + "/whole.elf";
      const std::string cutFile = scratchDirectory() + "/cut-header.elf";
      writeBytes(wholeFile, whole);
      writeBytes(cutFile, truncated(whole, lastAt + headerBytes));

      const ToolRun wholeRun = runTool({"sections", "--json", wholeFile});
      const ToolRun cutRun = runTool({"sections", "--json", cutFile});
      EXPECT_EQ(cutRun.exitStatus, 0) << cutRun.err;
      const std::vector<nlohmann::json> wholeDocuments = jsonLines(wholeRun.out);
      const std::vector<nlohmann::json> cutDocuments = jsonLines(cutRun.out);
      ASSERT_EQ(cutDocuments.size(), 1U);
      const nlohmann::json& expected = wholeDocuments.at(0).at("sections").at(3);
      const nlohmann::json& row = cutDocuments.at(0).at("sections").at(3);
      EXPECT_EQ(row.at("headerInFile"), headerBytes);
      EXPECT_EQ(row.at("type"), "STRTAB");
      EXPECT_EQ(row.at("offset"), expected.at("offset"));
      EXPECT_TRUE(row.at("size").is_null());
      EXPECT_EQ(row.at("inFile"), 0);
      EXPECT_FALSE(cutDocuments.at(0).at("sections").at(2).contains("headerInFile"));
      // The fields up to sh_offset are in the file, sh_size on are not.
      const std::vector<std::string> fields = {"sh_name",      "sh_type",   "sh_flags", "sh_addr",
                                               "sh_offset",    "sh_size",   "sh_link",  "sh_info",
                                               "sh_addralign", "sh_entsize"};
      for (size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(row.at("fieldsInFile").at(fields[i]), i < 5) << fields[i];
        EXPECT_EQ(expected.at("fieldsInFile").at(fields[i]), true) << fields[i];
      }

      const ToolRun text = runTool({"sections", cutFile});
      const std::vector<std::string> rows = lines(text.out);
      ASSERT_EQ(rows.size(), 6U) << text.out;
      EXPECT_NE(rows[5].find("STRTAB"), std::string::npos) << rows[5];
      EXPECT_NE(rows[5].find(" -  "), std::string::npos) << rows[5];
      EXPECT_NE(rows[5].find("header cut: " + std::to_string(headerBytes) + " of " +
                             std::to_string(elfClass == 32 ? 40 : 64) + " bytes in the file"),
                std::string::npos)
          << rows[5];
    }
  }
}

// EI_DATA that names neither byte order: the fields are read big-endian,
// and the table says so, as it says the class read when EI_CLASS names
// neither; a header that names both says nothing of them.
TEST(ToolSections, AByteOrderReadForEiDataOfNeitherIsNamed) {
  struct Case {
    uint8_t identClass;
    uint8_t identData;
    std::string reading;
  };
  const std::vector<Case> cases = {
      {2, 0, "EI_DATA 0 names neither byte order, so its fields are read big-endian"},
      {2, 0xff, "EI_DATA 255 names neither byte order, so its fields are read big-endian"},
      {0, 2, "EI_CLASS 0 names neither class, so the header is read as 64-bit"},
      {0, 3,
       "EI_CLASS 0 names neither class, so the header is read as 64-bit; EI_DATA 3 names "
       "neither byte order, so its fields are read big-endian"},
      {2, 2, ""},
  };
  for (const Case& c : cases) {
    ImageWriter writer(64, true);
    writer.addText(".text", "code");
    HeaderOverrides ident;
    ident.identClass = c.identClass;
    ident.identData = c.identData;
    const Bytes image = writer.override(ident).build();
    ASSERT_EQ(image.at(4), c.identClass);
    ASSERT_EQ(image.at(5), c.identData);
    const std::string file = scratchDirectory() + "/ident.elf";
    writeBytes(file, image);
    const ToolRun text = runTool({"sections", file});
    ASSERT_EQ(text.exitStatus, 0) << text.err;
    EXPECT_EQ(lines(text.out).at(0),
              file + ": 3 sections" + (c.reading.empty() ? "" : " (" + c.reading + ")"));
    const nlohmann::json document = jsonLines(runTool({"sections", "--json", file}).out).at(0);
    EXPECT_EQ(document.contains("headerReading"), !c.reading.empty());
    if (!c.reading.empty()) {
      EXPECT_EQ(document.at("headerReading"), c.reading);
    }
    // Read big-endian, the table's types are those the writer wrote.
    EXPECT_EQ(document.at("sections").at(1).at("type"), "PROGBITS");
  }
}

// e_shentsize 1: entry i's header is read from e_shoff + i, so the entries
// after the first are the null header's zeros with a few bytes of the next
// header at their end, in sh_entsize: each reads as NULL, with no bytes.
TEST(ToolSections, AnEntrySizeOfOneReadsEachHeaderOneByteOn) {
  ImageWriter writer;
  writer.addText(".text", "code").addText(".data", "data!");
  HeaderOverrides oneByte;
  oneByte.shentsize = 1;
  const Bytes image = ImageWriter(writer).override(oneByte).build();
  const uint64_t at = writer.sectionHeaderOffset(0);
  // The bytes the entries read: the null header's, then .text's from 64 on.
  for (uint64_t i = 0; i < 4; ++i) {
    for (uint64_t b = 0; b < 64 - i; ++b) {
      ASSERT_EQ(image.at(at + i + b), 0) << "entry " << i << ", byte " << b;
    }
  }
  const std::string file = scratchDirectory() + "/stride-one.elf";
  writeBytes(file, image);
  const ToolRun run = runTool({"sections", "--json", file});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const nlohmann::json sections = jsonLines(run.out).at(0).at("sections");
  ASSERT_EQ(sections.size(), 4U);
  for (const nlohmann::json& section : sections) {
    EXPECT_EQ(section.at("type"), "NULL");
    EXPECT_EQ(section.at("inFile"), 0);
  }
  const std::vector<std::string> rows = lines(runTool({"sections", file}).out);
  ASSERT_EQ(rows.size(), 6U);
  const size_t inFileEnd = rows[1].find("In file") + 7;
  for (size_t i = 2; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].substr(inFileEnd - 3, 3), "0x0") << rows[i];
  }
}

// The type column of `readelf -S -W` for a 64-bit image, by section name:
// the words between the name and the 16 digits of the address (a type name
// may hold spaces).
std::map<std::string, std::string> readelfTypes(const std::string& file) {
  std::map<std::string, std::string> types;
  FILE* pipe = ::popen(("readelf -S -W " + file + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) {
    return types;
  }
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    const std::string text = line;
    const size_t close = text.find("] ");
    // Section 0 has no name; the rows of the others do.
    if (text.rfind("  [", 0) != 0 || close == std::string::npos ||
        text.find("[Nr]") != std::string::npos || text.find("[ 0]") != std::string::npos) {
      continue;
    }
    std::istringstream fields(text.substr(close + 2));
    std::string name;
    fields >> name;
    std::string type;
    for (std::string word; fields >> word;) {
      if (word.size() == 16 && word.find_first_not_of("0123456789abcdef") == std::string::npos) {
        break;
      }
      type += (type.empty() ? "" : " ") + word;
    }
    types[name] = type;
  }
  ::pclose(pipe);
  return types;
}

// readelf shows a type it does not name as "LOPROC+0x3", "LOOS+0x...",
// "LOUSER+0x..." or "...: <unknown>"; the tool shows its value in hex.
bool readelfNames(const std::string& type) {
  for (const char* unnamed : {"LOPROC+", "LOOS+", "LOUSER+"}) {
    if (type.rfind(unnamed, 0) == 0) {
      return false;
    }
  }
  return type.find("<unknown>") == std::string::npos;
}

// Every type readelf might name, and a few it does not, on machines with
// and without types of their own: the tool names each as readelf does.
TEST(ToolSections, TypeNamesAsReadelfGivesThemOnEachMachine) {
  std::vector<uint32_t> types = {0x12345, 0x60000010, 0x6fff4700, 0x80000000, 0xffffffff};
  for (uint32_t type = 0; type <= 0x14; ++type) {
    types.push_back(type);
  }
  for (uint32_t type = 0x60000000; type <= 0x60000007; ++type) {
    types.push_back(type);
  }
  for (uint32_t type = 0x6ffffff0; type != 0x70000000; ++type) {
    types.push_back(type);
  }
  for (uint32_t type = 0x70000000; type <= 0x7000002c; ++type) {
    types.push_back(type);
  }
  for (uint32_t type = 0x7ffffffc; type != 0x80000000; ++type) {
    types.push_back(type);
  }
  // No machine, SPARC, MIPS and its little-endian twin, PA-RISC, V850, ARM,
  // ARC, IA-64, x86-64 and the two that share its names (L1OM, K1OM),
  // MSP430, C6000, AArch64, RISC-V, NFP, C-SKY, and the old number of V850.
  const std::vector<uint16_t> machines = {0,   2,   8,   10,  15,  87,  40,  93,  50,    62,
                                          180, 181, 105, 140, 183, 243, 250, 252, 0x9080};
  const std::string dir = scratchDirectory();
  for (const uint16_t machine : machines) {
    ImageWriter writer;
    for (size_t i = 0; i < types.size(); ++i) {
      Section section;
      section.name = "t" + std::to_string(i);
      section.type = types[i];
      writer.add(section);
    }
    Bytes image = writer.build();
    putField(image, 18, 2, machine, false);  // e_machine
    const std::string file = dir + "/machine-" + std::to_string(machine) + ".elf";
    writeBytes(file, image);
    const std::map<std::string, std::string> expected = readelfTypes(file);
    ASSERT_EQ(expected.size(), types.size() + 1) << machine;  // and .shstrtab

    const ToolRun run = runTool({"sections", "--json", file});
    ASSERT_EQ(run.exitStatus, 0) << machine << run.err;
    const std::vector<nlohmann::json> documents = jsonLines(run.out);
    ASSERT_EQ(documents.size(), 1U);
    for (const nlohmann::json& section : documents[0].at("sections")) {
      const std::string name = section.at("name");
      if (name.empty()) {
        continue;
      }
      const std::string readelf = expected.at(name);
      char value[16];
      std::snprintf(value, sizeof value, "0x%x", section.at("typeValue").get<unsigned>());
      EXPECT_EQ(section.at("type"), readelfNames(readelf) ? readelf : std::string(value))
          << "machine " << machine << ", type " << value << ", readelf " << readelf;
    }
  }
}

// Every flag bit alone and in the mixes where readelf's order and ranges
// show, on machines with flags of their own (x86-64 and the two that share
// its numbers, ARM, PowerPC) and without (none, RISC-V, AArch64), under the
// OS ABIs that name GNU flags (none, GNU, FreeBSD) and one that does not
// (Solaris): the tool gives readelf's letters.
TEST(ToolSections, FlagLettersAsReadelfGivesThemOnEachMachine) {
  std::vector<uint64_t> flags = {0x90000000, 0xa0000000, 0x80100000, 0x30000000, 0x0ff00000,
                                 0x01200000, 0x10001000, 0x80001000, 0x01200003, ~uint64_t{0}};
  for (unsigned bit = 0; bit < 64; ++bit) {
    flags.push_back(uint64_t{1} << bit);
  }
  ImageWriter writer;
  for (size_t i = 0; i < flags.size(); ++i) {
    Section section;
    section.name = "f" + std::to_string(i);
    section.flags = flags[i];
    writer.add(section);
  }
  const Bytes table = writer.build();
  const std::string dir = scratchDirectory();
  for (const uint16_t machine : std::vector<uint16_t>{0, 62, 180, 181, 40, 20, 243, 183}) {
    for (const uint8_t osAbi : std::vector<uint8_t>{0, 3, 9, 6}) {
      Bytes image = table;
      putField(image, 18, 2, machine, false);  // e_machine
      image.at(7) = osAbi;                     // e_ident[EI_OSABI]
      const std::string file =
          dir + "/" + std::to_string(machine) + "-" + std::to_string(osAbi) + ".elf";
      writeBytes(file, image);
      const std::vector<ReadelfRow> expected = readelfSections(file);
      const ToolRun run = runTool({"sections", "--json", file});
      ASSERT_EQ(run.exitStatus, 0) << file << run.err;
      const std::vector<nlohmann::json> documents = jsonLines(run.out);
      ASSERT_EQ(documents.size(), 1U);
      const nlohmann::json& sections = documents[0].at("sections");
      ASSERT_EQ(sections.size(), expected.size()) << file;
      for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(sections[i].at("flags"), expected[i].flags)
            << "machine " << machine << ", OS ABI " << unsigned{osAbi} << ", flags "
            << sections[i].at("flagsValue");
      }
    }
  }
}

// The same processor-specific number is a different type on each machine.
TEST(ToolSections, OneNumberThreeTypes) {
  struct Case {
    uint16_t machine;
    const char* type;
  };
  const std::vector<Case> cases = {
      {243, "RISCV_ATTRIBUTES"}, {40, "ARM_ATTRIBUTES"}, {8, "MIPS_GPTAB"}, {62, "0x70000003"}};
  const std::string dir = scratchDirectory();
  for (const Case& c : cases) {
    Bytes image = ImageWriter().add("attrs", {}, 0x70000003).build();
    putField(image, 18, 2, c.machine, false);
    const std::string file = dir + "/" + std::to_string(c.machine) + ".elf";
    writeBytes(file, image);
    const ToolRun run = runTool({"sections", "--json", file});
    const std::vector<nlohmann::json> documents = jsonLines(run.out);
    ASSERT_EQ(documents.size(), 1U) << run.err;
    EXPECT_EQ(documents[0].at("sections").at(1).at("type"), c.type) << c.machine;
  }
}

// A long name and an offset of eleven digits widen their columns for every
// row, so the columns after them stay aligned; sizes are hex like offsets.
// A name that is not valid UTF-8 keeps its bytes in JSON.
TEST(ToolSections, ColumnsWidenAndNamesKeepTheirBytes) {
  KernelImage kernel;
  Section far;
  far.name = ".a-section-with-a-long-name";
  far.offset = 0x10000000000;
  far.size = 0x20;
  Section latin1;
  latin1.name = "caf\xe9";
  latin1.data = Bytes(3, 0);
  kernel.extra = {far, latin1};
  const std::string file = scratchDirectory() + "/wide.elf";
  writeBytes(file, buildKernelImage(kernel));

  const ToolRun text = runTool({"sections", file});
  EXPECT_EQ(text.exitStatus, 0) << text.err;
  const std::vector<std::string> rows = lines(text.out);
  ASSERT_GT(rows.size(), 3U);
  const std::string& heading = rows[1];
  const size_t useColumn = heading.find("  Use");
  ASSERT_NE(useColumn, std::string::npos);
  std::string farRow;
  for (size_t i = 2; i < rows.size(); ++i) {
    const std::string& row = rows[i];
    // Every row's last number ends where the heading's "In file" does.
    EXPECT_TRUE(row.size() == useColumn || row.substr(useColumn, 2) == "  ") << row;
    EXPECT_NE(row[useColumn - 1], ' ') << row;
    if (row.find(far.name) != std::string::npos) {
      farRow = row;
    }
  }
  const std::string nameCell = far.name + " ";
  const size_t nameAt = farRow.find(nameCell);
  ASSERT_NE(nameAt, std::string::npos) << text.out;
  EXPECT_EQ(farRow.substr(nameAt + nameCell.size()),
            "PROGBITS                 0x10000000000     0x20       0x0");
  EXPECT_EQ(heading.substr(nameAt), "Name" + std::string(far.name.size() - 3, ' ') +
                                        "Type              Flags  Offset            Size   "
                                        "In file  Use");

  const ToolRun json = runTool({"sections", "--json", file});
  const std::vector<nlohmann::json> documents = jsonLines(json.out);
  ASSERT_EQ(documents.size(), 1U);
  int named = 0;
  for (const nlohmann::json& section : documents[0].at("sections")) {
    if (section.contains("nameBytes")) {
      EXPECT_EQ(section.at("name"), "caf\xef\xbf\xbd");
      EXPECT_EQ(section.at("nameBytes"), "636166e9");
      ++named;
    }
  }
  EXPECT_EQ(named, 1);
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

// An image the load refuses after the container reader read its section
// table: the table as it was read, then the refusal, exit 1, in text and
// JSON alike. With e_shstrndx outside the table the entries are there but
// have no names; with a debug section that does not decode the whole table
// is named.
TEST(ToolSections, ARefusedImageShowsTheTableAsTheContainerReadIt) {
  const std::string dir = scratchDirectory();
  ImageWriter writer;
  writer.add(".tovu.dbg.id", Bytes{7, 2, 1}).addNobits(".bss", 0x40);
  const std::string cut = dir + "/cut-id.elf";
  writeBytes(cut, writer.build());
  HeaderOverrides outside;
  outside.shstrndx = 9;
  const std::string unnamed = dir + "/shstrndx.elf";
  writeBytes(unnamed, ImageWriter(writer).override(outside).build());

  struct Case {
    std::string file;
    const char* code;
    std::string message;
    std::vector<std::string> names;
  };
  const std::vector<Case> cases = {
      {cut,
       "debug/id-cut-short",
       "debug section .tovu.dbg.id: 3 bytes, fewer than the 5 of the record",
       {"", ".tovu.dbg.id", ".bss", ".shstrtab"}},
      {unnamed,
       "container/shstrndx-outside-table",
       "e_shstrndx 9 is not below the 4 section entries",
       {"", "", "", ""}},
  };
  for (const Case& c : cases) {
    const ToolRun text = runTool({"sections", c.file});
    EXPECT_EQ(text.exitStatus, 1) << c.file;
    EXPECT_EQ(text.err, "tovu-ci: " + c.file + ": refused: " + c.code + ": " + c.message + "\n");
    const std::vector<std::string> rows = lines(text.out);
    ASSERT_EQ(rows.size(), 6U) << text.out;
    EXPECT_EQ(rows[0], c.file + ": 4 sections");
    EXPECT_EQ(rows[2].substr(0, 6), "  [ 0]");
    EXPECT_EQ(rows[3].substr(0, 7 + c.names[1].size()), "  [ 1] " + c.names[1]) << rows[3];
    EXPECT_NE(rows[3].find(" PROGBITS "), std::string::npos) << rows[3];
    EXPECT_NE(rows[3].find(" 0x3       0x3"), std::string::npos) << rows[3];
    EXPECT_NE(rows[4].find(" NOBITS "), std::string::npos) << rows[4];
    EXPECT_NE(rows[4].find(" 0x40       0x0"), std::string::npos) << rows[4];
    EXPECT_NE(rows[5].find(" STRTAB "), std::string::npos) << rows[5];

    const ToolRun json = runTool({"sections", "--json", c.file});
    EXPECT_EQ(json.exitStatus, 1) << c.file;
    EXPECT_EQ(json.err, text.err);
    const std::vector<nlohmann::json> documents = jsonLines(json.out);
    ASSERT_EQ(documents.size(), 1U) << json.out;
    const nlohmann::json& document = documents[0];
    EXPECT_EQ(document.at("file"), c.file);
    EXPECT_EQ(document.at("code"), c.code);
    EXPECT_EQ(document.at("message"), c.message);
    const nlohmann::json& sections = document.at("sections");
    ASSERT_EQ(sections.size(), 4U);
    for (size_t i = 0; i < sections.size(); ++i) {
      EXPECT_EQ(sections[i].at("index"), i);
      EXPECT_EQ(sections[i].at("name"), c.names[i]) << c.file << " " << i;
    }
    EXPECT_EQ(sections[1].at("type"), "PROGBITS");
    EXPECT_EQ(sections[1].at("size"), 3);
    EXPECT_EQ(sections[1].at("inFile"), 3);
    EXPECT_EQ(sections[2].at("type"), "NOBITS");
    EXPECT_EQ(sections[2].at("size"), 0x40);
    EXPECT_EQ(sections[3].at("type"), "STRTAB");
  }
}

// Refused before a header is accepted, there is no table: the text shows
// nothing, the JSON document only the refusal.
TEST(ToolSections, ARefusedImageWithoutATableGivesTheRefusalAlone) {
  const std::string file = scratchDirectory() + "/short.elf";
  writeBytes(file, Bytes{0x7f, 'E', 'L', 'F', 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  const ToolRun text = runTool({"sections", file});
  EXPECT_EQ(text.exitStatus, 1);
  EXPECT_EQ(text.out, "");
  const ToolRun json = runTool({"sections", "--json", file});
  EXPECT_EQ(json.exitStatus, 1);
  const std::vector<nlohmann::json> documents = jsonLines(json.out);
  ASSERT_EQ(documents.size(), 1U) << json.out;
  EXPECT_EQ(documents[0].at("file"), file);
  EXPECT_EQ(documents[0].at("code"), "container/no-class-fits");
  EXPECT_FALSE(documents[0].contains("sections"));
  EXPECT_EQ(json.err, "tovu-ci: " + file + ": refused: container/no-class-fits: " +
                          documents[0].at("message").get<std::string>() + "\n");
}

}  // namespace
}  // namespace tovu_test
