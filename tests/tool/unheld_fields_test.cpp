// What a kernel rests on that the file does not hold: a header the end of
// the image cuts before its sh_size ends, read with the missing fields as
// zero, and an attribute section the file holds only part of. `check`
// shows the notes, `info --json` gives the same under "notes", and `diff`
// names a note one side has and the other lacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/image_writer.h"
#include "support/kernel_image.h"
#include "tool_runner.h"

namespace tovu_test {
namespace {

std::string hexOf(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

// Every section kernel creation reads but the stacks (a stack without bytes
// refuses the image), then a debug section, in the order the writer lays
// them out: section i + 1 is kernelSections()[i], and .shstrtab follows.
KernelImage everySection() {
  KernelImage image;
  image.text = Bytes(16, 0x13);
  image.rodata = Bytes(8, 0x22);
  image.data = Bytes{1, 2, 3, 4, 5};
  image.mapData = Bytes{6, 7, 8};
  image.mapRodata = Bytes{9, 10, 11, 12};
  image.bss = 10;
  image.heap = 100;
  image.kernelInfo = "u8p,s32";
  image.attributes = attributesWithoutAsyncCopy();
  Section comment;
  comment.name = ".comment";
  comment.data = bytesOf(std::string("tool 1\0", 7));
  image.extra.push_back(comment);
  return image;
}

struct CutSection {
  unsigned index;  // in everySection()'s table
  const char* name;
  const char* consequence;  // after "so "
  bool sizeAlone;           // the step takes only its sh_size
};

const std::vector<CutSection>& cutSections() {
  static const std::vector<CutSection> sections = {
      {1, ".text", "the kernel gets 0 bytes of it", false},
      {2, ".rodata", "the kernel gets 0 bytes of it", false},
      {3, ".data", "the kernel gets 0 bytes of it", false},
      {4, ".tovu.map.data", "the kernel gets 0 bytes of it", false},
      {5, ".tovu.map.rodata", "the kernel gets 0 bytes of it", false},
      {6, ".bss", "localMemSize counts 0 bytes for it", true},
      {7, ".heap", "localMemSize counts 0 bytes for it", true},
      {11, ".tovu.kernel.info", "kernel creation reads 0 bytes of it", false},
      {12, ".riscv.attributes", "the attribute reader reads 0 bytes of it", false},
      {13, ".comment", "the load decodes 0 bytes of it", false},
  };
  return sections;
}

constexpr unsigned kNameTable = 14;

struct CutCase {
  std::string file;
  Bytes image;
  std::string note;  // the message of the last note
};

// The image with section `index`'s header moved to the end of the table
// (where .shstrtab's stood, e_shstrndx following it) and the image ending
// `keep` bytes into it.
Bytes withHeaderCut(unsigned elfClass, bool bigEndian, unsigned index, unsigned keep) {
  HeaderOverrides names;
  names.shstrndx = static_cast<uint16_t>(index);
  ImageWriter writer = kernelImageWriter(everySection(), elfClass, bigEndian);
  writer.override(names);
  Bytes image = writer.build();
  const unsigned entrySize = elfClass == 32 ? 40 : 64;
  const auto at = [&](unsigned i) {
    return image.begin() + static_cast<long>(writer.sectionHeaderOffset(i));
  };
  std::swap_ranges(at(index), at(index) + entrySize, at(kNameTable));
  image.resize(writer.sectionHeaderOffset(kNameTable) + keep);
  return image;
}

std::vector<CutCase> cutCases(const std::string& dir) {
  std::vector<CutCase> cases;
  for (const unsigned elfClass : {32u, 64u}) {
    for (const bool bigEndian : {false, true}) {
      const unsigned entrySize = elfClass == 32 ? 40 : 64;
      const unsigned word = elfClass == 32 ? 4 : 8;
      const uint64_t lastAt =
          kernelImageWriter(everySection(), elfClass, bigEndian).sectionHeaderOffset(kNameTable);
      // sh_offset starts after sh_name, sh_type, sh_flags and sh_addr.
      const unsigned offsetAt = 8 + 2 * word;
      for (const CutSection& section : cutSections()) {
        for (const unsigned keep : {offsetAt + word, offsetAt}) {
          const bool offsetCut = keep == offsetAt;
          CutCase c;
          c.file = dir + "/" + std::to_string(elfClass) + (bigEndian ? "be" : "le") + section.name +
                   "-" + std::to_string(keep) + ".elf";
          c.image = withHeaderCut(elfClass, bigEndian, section.index, keep);
          // The image ends inside the header: nothing of it past `keep`.
          EXPECT_EQ(c.image.size(), lastAt + keep);
          c.note = "section " + std::string(section.name) + "'s header at " + hexOf(lastAt) +
                   " is cut by the end of the image after " + std::to_string(keep) + " of its " +
                   std::to_string(entrySize) + " bytes: its " +
                   (offsetCut && !section.sizeAlone ? "sh_offset reads as 0x0 and sh_size as 0"
                                                    : "sh_size reads as 0") +
                   ", so " + section.consequence;
          cases.push_back(c);
        }
      }
    }
  }
  return cases;
}

// The last note of a document, "CODE: MESSAGE".
std::string lastNote(const nlohmann::json& document) {
  if (!document.contains("notes")) {
    return "";
  }
  const nlohmann::json& note = document.at("notes").back();
  return note.at("code").get<std::string>() + ": " + note.at("message").get<std::string>();
}

// Each section a kernel rests on, its header cut before its sh_size and
// before its sh_offset, both classes and byte orders: the kernel is made,
// and the note says which fields read as zero and what came of them.
TEST(ToolUnheldFields, AHeaderCutBeforeItsSizeIsNoted) {
  const std::string dir = scratchDirectory();
  const std::vector<CutCase> cases = cutCases(dir);
  std::vector<std::string> infoArguments = {"info", "--json"};
  for (const CutCase& c : cases) {
    writeBytes(c.file, c.image);
    infoArguments.push_back(c.file);
  }
  const ToolRun check = runTool({"check", "--json", dir});
  EXPECT_EQ(check.exitStatus, 0) << check.out;
  const std::vector<nlohmann::json> checked = jsonLines(check.out);
  const ToolRun info = runTool(infoArguments);
  EXPECT_EQ(info.exitStatus, 0) << info.err;
  const std::vector<nlohmann::json> kernels = jsonLines(info.out);
  ASSERT_EQ(kernels.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const CutCase& c = cases[i];
    SCOPED_TRACE(c.file);
    const auto found = std::find_if(checked.begin(), checked.end(), [&](const nlohmann::json& d) {
      return d.contains("file") && d.at("file") == c.file;
    });
    ASSERT_NE(found, checked.end());
    EXPECT_EQ(found->at("verdict"), "ok");
    EXPECT_EQ(lastNote(*found), "kernel/section-header-cut: " + c.note);
    EXPECT_EQ(kernels[i].at("notes"), found->at("notes"));
  }
}

// The kernel of an image without a cut has no note of one, and `diff` names
// the note the cut image adds.
TEST(ToolUnheldFields, DiffNamesTheNoteOneSideLacks) {
  const std::string dir = scratchDirectory();
  const std::string whole = dir + "/whole.elf";
  const std::string cut = dir + "/cut.elf";
  HeaderOverrides names;
  names.shstrndx = 7;
  writeBytes(whole, withHeaderCut(64, false, 7, 64));
  writeBytes(cut, withHeaderCut(64, false, 7, 33));
  const std::vector<nlohmann::json> wholeInfo = jsonLines(runTool({"info", "--json", whole}).out);
  ASSERT_EQ(wholeInfo.size(), 1U);
  EXPECT_FALSE(wholeInfo[0].contains("notes"));
  const ToolRun diff = runTool({"diff", whole, cut});
  EXPECT_NE(diff.out.find("note kernel/section-header-cut (.heap): none -> present"),
            std::string::npos)
      << diff.out;
  const ToolRun back = runTool({"diff", cut, whole});
  EXPECT_NE(back.out.find("note kernel/section-header-cut (.heap): present -> none"),
            std::string::npos)
      << back.out;
}

// An attribute section the file holds 47 of its 58 bytes of, and one that
// is NOBITS before a second of the name: the attribute reader reads what
// the first of the name has in the file, and the note says so.
TEST(ToolUnheldFields, AnAttributeSectionPartlyInTheFileIsNoted) {
  const std::string dir = scratchDirectory();
  // 58 bytes of items: tags 122 and 123 with a value each, then a string.
  Bytes items = {122, 0x36, 123, 0};
  const Bytes text = bytesOf(std::string(53, 'r'));
  items.insert(items.end(), text.begin(), text.end());
  items.push_back(0);
  ASSERT_EQ(items.size(), 58U);
  KernelImage kernel;
  kernel.attributes = items;
  const ImageWriter writer = kernelImageWriter(kernel);
  Bytes cut = writer.build();
  // The first 47 bytes at the image's end, and sh_offset there.
  const uint64_t attributesAt = writer.sectionHeaderOffset(4);
  const uint64_t end = cut.size();
  putField(cut, attributesAt + 24, 8, end, false);
  cut.insert(cut.end(), items.begin(), items.begin() + 47);
  const std::string cutFile = dir + "/attributes-cut.elf";
  writeBytes(cutFile, cut);

  KernelImage twice;
  twice.attributes.reset();
  Section nobits;
  nobits.name = ".riscv.attributes";
  nobits.type = kShtNobits;
  nobits.size = 58;
  Section real;
  real.name = ".riscv.attributes";
  real.type = kShtRiscvAttributes;
  real.data = items;
  twice.extra = {nobits, real};
  const std::string nobitsFile = dir + "/attributes-nobits.elf";
  writeBytes(nobitsFile, buildKernelImage(twice));

  const std::vector<nlohmann::json> checked =
      jsonLines(runTool({"check", "--json", cutFile, nobitsFile}).out);
  ASSERT_EQ(checked.size(), 3U);
  EXPECT_EQ(lastNote(checked[0]),
            "kernel/section-partly-in-file: section .riscv.attributes has 47 of its 58 bytes "
            "(sh_size) in the file; kernel creation reads 47 bytes: the image ends at " +
                hexOf(cut.size()) + ", 47 bytes after sh_offset " + hexOf(end));
  EXPECT_EQ(lastNote(checked[1]),
            "kernel/section-partly-in-file: section .riscv.attributes has none of its 58 bytes "
            "(sh_size) in the file; kernel creation reads 0 bytes: its type is NOBITS");
}

}  // namespace
}  // namespace tovu_test
