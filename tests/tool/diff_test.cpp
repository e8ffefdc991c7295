// `diff` over pairs of images built from the sample and by the image
// writer: the lines per difference with their classes, the exit status with
// and without counted classes, trees paired by path, and the JSON checked
// against what `info --json` says of the same two images.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "readelf_sections.h"
#include "support/image_writer.h"
#include "support/kernel_image.h"
#include "tool_runner.h"

namespace tovu_test {
namespace {

const std::string kSample = TOVU_SAMPLE_IMAGE;
const std::string kBadStack = TOVU_BAD_STACK_IMAGE;
const std::string kRebuilt = TOVU_REBUILT_IMAGE;
const std::vector<std::string> kClasses = {"verdict", "interface", "resources", "device", "copy"};

// The offset of a section's contents in the file, as readelf gives it (of
// the last section of the name).
uint64_t readelfOffset(const std::string& path, const std::string& section) {
  uint64_t found = 0;
  for (const ReadelfRow& row : readelfSections(path)) {
    if (row.name == section) {
      found = row.offset;
    }
  }
  EXPECT_NE(found, 0U) << section;
  return found;
}

// The indexes readelf gives the sections of a name, in table order.
std::vector<size_t> readelfIndexes(const std::string& path, const std::string& section) {
  std::vector<size_t> found;
  for (const ReadelfRow& row : readelfSections(path)) {
    if (row.name == section) {
      found.push_back(row.index);
    }
  }
  return found;
}

// "aa bb cc": up to eight bytes from `offset`, as a difference shows them.
std::string hexFrom(const Bytes& bytes, size_t offset) {
  std::string text;
  for (size_t i = offset; i < bytes.size() && i < offset + 8; ++i) {
    char pair[4];
    std::snprintf(pair, sizeof pair, i == offset ? "%02x" : " %02x", bytes[i]);
    text += pair;
  }
  return text;
}

// The sample with one byte of its .comment changed: same size, same layout.
Bytes sampleWithOtherComment() {
  Bytes image = readBytes(kSample);
  image.at(readelfOffset(kSample, ".comment") + 3) ^= 1;
  return image;
}

nlohmann::json infoOf(const std::string& path) {
  const std::vector<nlohmann::json> documents = jsonLines(runTool({"info", "--json", path}).out);
  return documents.empty() ? nlohmann::json() : documents.front();
}

KernelImage withText(Bytes text) {
  KernelImage image;
  image.text = std::move(text);
  return image;
}

KernelImage withArguments(const std::string& info) {
  KernelImage image;
  image.kernelInfo = info;
  return image;
}

KernelImage withVpuStack(const std::string& text) {
  KernelImage image;
  image.vpuStack = text;
  return image;
}

// A kernel with one more section, named with an escape sequence and a C1
// control, whose byte is `byte`.
KernelImage withOddlyNamedSection(uint8_t byte) {
  KernelImage image;
  Section section;
  section.name = ".n\x1b[2J\xc2\x9b";
  section.data = {byte};
  image.extra.push_back(section);
  return image;
}

// A kernel with two sections of one name after the others, holding `first`
// and `second`.
KernelImage withTwoNotes(uint8_t first, uint8_t second) {
  KernelImage image;
  for (const uint8_t byte : {first, second}) {
    Section section;
    section.name = ".note.x";
    section.data = {byte};
    image.extra.push_back(section);
  }
  return image;
}

KernelImage withAttributes(Bytes attributes) {
  KernelImage image;
  image.attributes = std::move(attributes);
  return image;
}

struct PairCase {
  const char* name;
  Bytes oldImage;
  Bytes newImage;
  // The lines after the pair's heading; for a line that needs the images'
  // own facts, a function of the two files' paths.
  std::vector<std::string> (*lines)(const std::string& oldPath, const std::string& newPath);
};

// The stack size as `info` gives it for each image, in the line of a size.
std::string vpuLine(const std::string& oldPath, const std::string& newPath) {
  const uint64_t oldSize = infoOf(oldPath).at("vpuStackSize");
  const uint64_t newSize = infoOf(newPath).at("vpuStackSize");
  return "resources  VPU stack size " + std::to_string(oldSize) + " -> " + std::to_string(newSize) +
         " bytes (+" + std::to_string(newSize - oldSize) + ")";
}

// "? (0 bytes, 0x2)": argument `k` as info gives it, with its descriptor.
std::string argumentShown(const std::string& path, size_t k) {
  const nlohmann::json arg =
      infoOf(path).at("compileOuts").at(0).at("functions").at(0).at("arguments").at(k);
  const uint64_t size = arg.at("size");
  return arg.at("type").get<std::string>() + " (" + std::to_string(size) +
         (size == 1 ? " byte, " : " bytes, ") + arg.at("descriptor").get<std::string>() + ")";
}

// The image copy's size line: the copy is the whole file.
std::string copySizeLine(const std::string& oldPath, const std::string& newPath) {
  const size_t oldSize = readBytes(oldPath).size();
  const size_t newSize = readBytes(newPath).size();
  return "copy       image copy " + std::to_string(oldSize) + " -> " + std::to_string(newSize) +
         " bytes (" + (newSize > oldSize ? "+" : "-") +
         std::to_string(newSize > oldSize ? newSize - oldSize : oldSize - newSize) + ")";
}

std::vector<PairCase> pairCases() {
  const Bytes sample = readBytes(kSample);
  const Bytes otherComment = sampleWithOtherComment();
  const Bytes badStack = readBytes(kBadStack);
  KernelImage emptySpu;
  emptySpu.spuStack = "\n";
  KernelImage letterInVcu;
  letterInVcu.vcuStack = "12a\n";
  return {
      {"identical", sample, sample,
       [](const std::string&, const std::string&) { return std::vector<std::string>{}; }},
      {"comment", sample, otherComment,
       [](const std::string& oldPath, const std::string& newPath) {
         const size_t at = readelfOffset(oldPath, ".comment") + 3;
         return std::vector<std::string>{
             "copy       image copy, section .comment, bytes from offset 0x3: " +
             hexFrom(readBytes(oldPath), at) + " -> " + hexFrom(readBytes(newPath), at)};
       }},
      {"ok-to-refused", sample, badStack,
       [](const std::string&, const std::string&) {
         return std::vector<std::string>{"verdict    kernel -> refused (kernel/stack-not-decimal)"};
       }},
      {"refused-to-ok", badStack, sample,
       [](const std::string&, const std::string&) {
         return std::vector<std::string>{"verdict    refused (kernel/stack-not-decimal) -> kernel"};
       }},
      {"another-refusal", buildKernelImage(emptySpu), buildKernelImage(letterInVcu),
       [](const std::string&, const std::string&) {
         return std::vector<std::string>{
             "verdict    refused (kernel/stack-empty) -> refused (kernel/stack-not-decimal)"};
       }},
      {"interface", buildKernelImage(withArguments("u8p,u16")),
       buildKernelImage(withArguments("u8p,u32")),
       [](const std::string&, const std::string&) {
         return std::vector<std::string>{
             "interface  function kernel_entry, argument 1: u16 (2 bytes) -> u32 (4 bytes)",
             "copy       image copy, section .tovu.kernel.info, bytes from offset 0x5: 31 36 -> "
             "33 32"};
       }},
      // Two unrecognised items: one readable type and size, so the line
      // tells the descriptors apart.
      {"alike-types", buildKernelImage(withArguments("u8p,u7")),
       buildKernelImage(withArguments("u8p,s7")),
       [](const std::string& oldPath, const std::string& newPath) {
         return std::vector<std::string>{
             "interface  function kernel_entry, argument 1: " + argumentShown(oldPath, 1) + " -> " +
                 argumentShown(newPath, 1),
             "copy       image copy, section .tovu.kernel.info, bytes from offset 0x4: 75 37 -> "
             "73 37"};
       }},
      {"arguments", buildKernelImage(withArguments("u8p,u16")),
       buildKernelImage(withArguments("u8p")),
       [](const std::string& oldPath, const std::string& newPath) {
         return std::vector<std::string>{
             "interface  function kernel_entry, 2 -> 1 argument",
             "interface  function kernel_entry, argument 1 removed: u16 (2 bytes)",
             copySizeLine(oldPath, newPath),
             "copy       image copy, section .tovu.kernel.info 7 -> 3 bytes (-4)",
             "copy       image copy, bytes outside every section differ from offset 0x28"};
       }},
      {"resources", buildKernelImage(withVpuStack("1000\n")),
       buildKernelImage(withVpuStack("2000\n")),
       [](const std::string& oldPath, const std::string& newPath) {
         return std::vector<std::string>{
             vpuLine(oldPath, newPath),
             "copy       image copy, section .tovu.stack.vpu, bytes from offset 0x0: 31 30 30 30 "
             "0a -> 32 30 30 30 0a"};
       }},
      // One instruction: the device's bytes and the copy's .text.
      {"instruction", buildKernelImage(withText({0x13, 0, 0, 0})),
       buildKernelImage(withText({0x13, 0, 1, 0})),
       [](const std::string&, const std::string&) {
         return std::vector<std::string>{
             "device     instruction buffer, bytes from offset 0x2: 00 00 -> 01 00",
             "copy       image copy, section .text, bytes from offset 0x2: 00 00 -> 01 00"};
       }},
      // Two sections of one name: the one that differs is told by its index.
      {"same-name", buildKernelImage(withTwoNotes(1, 2)), buildKernelImage(withTwoNotes(1, 3)),
       [](const std::string& oldPath, const std::string&) {
         const std::vector<size_t> notes = readelfIndexes(oldPath, ".note.x");
         EXPECT_EQ(notes.size(), 2U);
         return std::vector<std::string>{"copy       image copy, section .note.x at index " +
                                         std::to_string(notes.empty() ? 0 : notes.back()) +
                                         ", bytes from offset 0x0: 02 -> 03"};
       }},
      // The section header table stays at 0x98 (the writer pads to 8), and
      // the padding before it shrinks from 5 bytes to 1: the bytes outside
      // every section first differ in the table, 4 bytes apart in the two.
      {"block-grows", buildKernelImage(withText({0x13, 0, 0, 0})),
       buildKernelImage(withText({0x13, 0, 0, 0, 0x13, 0, 0, 0})),
       [](const std::string&, const std::string&) {
         return std::vector<std::string>{
             "resources  instruction buffer 4 -> 8 bytes (+4)",
             "copy       image copy, section .text 4 -> 8 bytes (+4)",
             "copy       image copy, bytes outside every section differ from offset 0xd4 (0xd8 "
             "in the new copy)"};
       }},
      // The name comes from the image: it reaches the terminal escaped.
      {"name-escaped", buildKernelImage(withOddlyNamedSection(1)),
       buildKernelImage(withOddlyNamedSection(2)),
       [](const std::string&, const std::string&) {
         return std::vector<std::string>{
             "copy       image copy, section .n^[[2J<U+009B>, bytes from offset 0x0: 01 -> 02"};
       }},
      {"flags", buildKernelImage(KernelImage{}),
       buildKernelImage(withAttributes(attributesWithoutAsyncCopy())),
       [](const std::string& oldPath, const std::string& newPath) {
         // The section name table grows by ".riscv.attributes": its old last
         // name, "shstrtab" after the dot at 0x30, now comes later.
         return std::vector<std::string>{
             "interface  binary version 0 -> 1",
             "interface  exe info flags 0xffffffffffffffff -> 0x0 (-CI_EXFB_UNKNOWN)",
             "resources  asyncCopy 8 -> 0",
             copySizeLine(oldPath, newPath),
             "copy       image copy, section .shstrtab 58 -> 76 bytes (+18)",
             "copy       image copy, section .shstrtab, bytes from offset 0x31: 73 68 73 74 72 74 "
             "61 62 -> 72 69 73 63 76 2e 61 74",
             "copy       image copy, section .riscv.attributes added (4 bytes)",
             "copy       image copy, bytes outside every section differ from offset 0x28"};
       }},
  };
}

// Whether a line of the pair has the class.
bool hasClass(const std::vector<std::string>& lines, const std::string& diffClass) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.rfind(diffClass + " ", 0) == 0; });
}

// Each pair: its lines, the most important class first, the status 1 when
// anything differs, and with --fail-on each class alone (and contents, the
// device's bytes and the copy's) 1 exactly when a line has the class or the
// verdict differs; in brief, one line with the pair's classes.
TEST(ToolDiff, EachClassOnItsOwnAndTheStatusOfTheClassesThatCount) {
  const std::string dir = scratchDirectory();
  for (const PairCase& c : pairCases()) {
    const std::string oldPath = dir + "/" + c.name + ".old.elf";
    const std::string newPath = dir + "/" + c.name + ".new.elf";
    writeBytes(oldPath, c.oldImage);
    writeBytes(newPath, c.newImage);
    const std::vector<std::string> expected = c.lines(oldPath, newPath);
    const ToolRun run = runTool({"diff", oldPath, newPath});
    EXPECT_EQ(run.err, "") << c.name;
    EXPECT_EQ(run.exitStatus, expected.empty() ? 0 : 1) << c.name;
    std::vector<std::string> shown = lines(run.out);
    if (!expected.empty()) {
      ASSERT_FALSE(shown.empty()) << c.name;
      EXPECT_EQ(shown.front(), oldPath + " -> " + newPath);
      shown.erase(shown.begin());
      for (std::string& line : shown) {
        ASSERT_EQ(line.substr(0, 2), "  ") << line;
        line.erase(0, 2);
      }
    }
    EXPECT_EQ(shown, expected) << c.name;
    // The lines come in the order of the classes.
    std::vector<size_t> ranks;
    for (const std::string& line : expected) {
      ranks.push_back(static_cast<size_t>(
          std::find_if(kClasses.begin(), kClasses.end(),
                       [&](const std::string& name) { return line.rfind(name + " ", 0) == 0; }) -
          kClasses.begin()));
    }
    EXPECT_TRUE(std::is_sorted(ranks.begin(), ranks.end())) << c.name;
    const bool verdict = hasClass(expected, "verdict");
    std::vector<std::string> named = kClasses;
    named.push_back("contents");
    for (const std::string& diffClass : named) {
      const bool has = diffClass == "contents"
                           ? hasClass(expected, "device") || hasClass(expected, "copy")
                           : hasClass(expected, diffClass);
      const ToolRun counted = runTool({"diff", "--fail-on", diffClass, oldPath, newPath});
      EXPECT_EQ(counted.exitStatus, has || verdict ? 1 : 0) << c.name << " " << diffClass;
      // The others are still listed.
      EXPECT_EQ(counted.out, run.out) << c.name << " " << diffClass;
    }
    std::string classes;
    for (const std::string& diffClass : kClasses) {
      if (hasClass(expected, diffClass)) {
        classes += (classes.empty() ? "" : ", ") + diffClass;
      }
    }
    for (const char* brief : {"-q", "--brief"}) {
      const ToolRun briefRun = runTool({"diff", brief, oldPath, newPath});
      EXPECT_EQ(briefRun.exitStatus, run.exitStatus) << c.name;
      EXPECT_EQ(briefRun.out, expected.empty()
                                  ? ""
                                  : oldPath + " -> " + newPath + ": different (" + classes + ")\n")
          << c.name;
    }
  }
  // The example of the documentation gates a release on all but the rest of
  // the copy: a rebuilt .comment passes, one instruction does not.
  const std::vector<std::string> gate = {"diff", "--fail-on=interface,resources,device"};
  for (const auto& [name, status] :
       {std::pair{"comment", 0}, std::pair{"instruction", 1}, std::pair{"ok-to-refused", 1}}) {
    std::vector<std::string> args = gate;
    args.push_back(dir + "/" + name + ".old.elf");
    args.push_back(dir + "/" + name + ".new.elf");
    EXPECT_EQ(runTool(args).exitStatus, status) << name;
  }
}

// The copy's lines for the sample and a copy of it with bytes changed in
// place, as readelf's layout tells them: for each section in table order
// whose bytes in the file hold a change, the first; then the first change in
// no section's bytes.
std::vector<std::string> expectedCopyLines(const Bytes& sample, const Bytes& changed,
                                           const std::vector<ReadelfRow>& sections,
                                           const std::set<uint64_t>& offsets) {
  std::vector<std::string> expected;
  std::set<uint64_t> outside = offsets;
  for (const ReadelfRow& section : sections) {
    if (section.type == "NOBITS" || section.type == "NULL") {
      continue;
    }
    const auto first = offsets.lower_bound(section.offset);
    if (first != offsets.end() && *first < section.offset + section.size) {
      char at[32];
      std::snprintf(at, sizeof at, "0x%llx",
                    static_cast<unsigned long long>(*first - section.offset));
      // The bytes shown end with the section's.
      const auto bytesOf = [&](const Bytes& image) {
        return Bytes(image.begin() + static_cast<std::ptrdiff_t>(section.offset),
                     image.begin() + static_cast<std::ptrdiff_t>(section.offset + section.size));
      };
      expected.push_back("copy       image copy, section " + section.name + ", bytes from offset " +
                         at + ": " + hexFrom(bytesOf(sample), *first - section.offset) + " -> " +
                         hexFrom(bytesOf(changed), *first - section.offset));
    }
    outside.erase(outside.lower_bound(section.offset),
                  outside.lower_bound(section.offset + section.size));
  }
  if (!outside.empty()) {
    char at[32];
    std::snprintf(at, sizeof at, "0x%llx", static_cast<unsigned long long>(*outside.begin()));
    expected.push_back("copy       image copy, bytes outside every section differ from offset " +
                       std::string(at));
  }
  return expected;
}

// Bytes changed in place, the layout kept: each section whose bytes hold a
// change names its first, in table order, and the first change outside
// every section follows them, also where it lies before them in the file
// or among the headers.
TEST(ToolDiff, ChangesInPlaceNameEachSectionsFirstAndTheFirstOutside) {
  const std::string dir = scratchDirectory();
  const Bytes sample = readBytes(kSample);
  const std::vector<ReadelfRow> sections = readelfSections(kSample);
  const auto sectionNamed = [&](const std::string& name) {
    for (const ReadelfRow& section : sections) {
      if (section.name == name) {
        return section;
      }
    }
    ADD_FAILURE() << name;
    return ReadelfRow{};
  };
  const ReadelfRow rodata = sectionNamed(".rodata");
  const ReadelfRow data = sectionNamed(".data");
  const ReadelfRow symtab = sectionNamed(".symtab");
  const ReadelfRow comment = sectionNamed(".comment");
  // 16 bytes into the section header table's entry of .comment lies its
  // sh_addr, which no reading takes; e_shoff is the 8 bytes at 0x28.
  uint64_t tableOffset = 0;
  for (size_t i = 0; i < 8; ++i) {
    tableOffset |= uint64_t{sample.at(0x28 + i)} << (8 * i);
  }
  const uint64_t commentAddress = tableOffset + 64 * readelfIndexes(kSample, ".comment").at(0) + 16;
  const struct {
    const char* name;
    std::set<uint64_t> offsets;
  } cases[] = {
      {"last-and-first", {rodata.offset + rodata.size - 1, data.offset}},
      {"two-in-one", {symtab.offset + 0x10, symtab.offset + 0x100}},
      {"gap-before-section", {rodata.offset + rodata.size + 8, data.offset + 2}},
      {"identification", {9, comment.offset + 1}},
      {"table-entry", {comment.offset, commentAddress}},
      {"three-outside", {9, rodata.offset + rodata.size + 8, commentAddress}},
  };
  for (const auto& c : cases) {
    Bytes changed = sample;
    for (const uint64_t at : c.offsets) {
      ASSERT_LT(at, changed.size()) << c.name;
      changed[at] ^= 0x40;
    }
    const std::string oldPath = dir + "/" + c.name + ".old.elf";
    const std::string newPath = dir + "/" + c.name + ".new.elf";
    writeBytes(oldPath, sample);
    writeBytes(newPath, changed);
    std::vector<std::string> copyLines;
    for (std::string line : lines(runTool({"diff", oldPath, newPath}).out)) {
      if (line.rfind("  copy ", 0) == 0) {
        copyLines.push_back(line.substr(2));
      }
    }
    EXPECT_EQ(copyLines, expectedCopyLines(sample, changed, sections, c.offsets)) << c.name;
  }
}

// Every difference whose subject `info --json` has is checked against the
// two documents, and every field in which the documents differ has its
// difference; the other differences lie in bytes.
TEST(ToolDiff, JsonAgreesFieldByFieldWithInfo) {
  const std::string dir = scratchDirectory();
  KernelImage before;
  before.kernelInfo = "u8p,u16,s32";
  before.text = Bytes{0x13, 0, 0, 0};
  KernelImage after;
  after.kernelInfo = "u8p,u32";
  after.vpuStack = "2000\n";
  after.spuStack = "1200\n";
  after.text = Bytes{0x13, 0, 0, 0, 0x13, 0, 0, 0};
  after.rodata = Bytes{1, 2, 3};
  after.bss = 64;
  after.attributes = attributesWithoutAsyncCopy();
  struct Pair {
    std::string oldPath;
    std::string newPath;
  };
  // A name that is not UTF-8 stays raw beside its replaced form, as in check.
  const std::vector<Pair> pairs = {
      {dir + "/before.elf", dir + "/caf\xe9.elf"},
      {kSample, kBadStack},
      {kBadStack, kSample},
  };
  writeBytes(pairs[0].oldPath, buildKernelImage(before));
  writeBytes(pairs[0].newPath, buildKernelImage(after));
  const std::map<std::string, std::string> keys = {
      {"binary version", "binaryVersion"}, {"exe info flags", "exeInfo"},
      {"SPU stack size", "spuStackSize"},  {"VCU stack size", "vcuStackSize"},
      {"VPU stack size", "vpuStackSize"},  {"localMemSize", "localMemSize"},
      {"asyncCopy", "asyncCopy"},          {"instruction buffer", "instrBufSize"},
      {"constant pool", "constPoolSize"},  {"local data block", "localSize"},
      {"image copy", "elfSize"},
  };
  const std::string function = "function kernel_entry";
  for (const Pair& pair : pairs) {
    const nlohmann::json oldInfo = infoOf(pair.oldPath);
    const nlohmann::json newInfo = infoOf(pair.newPath);
    const ToolRun run = runTool({"diff", "--json", pair.oldPath, pair.newPath});
    EXPECT_EQ(run.exitStatus, 1);
    const std::vector<nlohmann::json> documents = jsonLines(run.out);
    ASSERT_EQ(documents.size(), 1U);
    const nlohmann::json& document = documents[0];
    EXPECT_EQ(document.at("old"), oldInfo.at("file"));
    EXPECT_EQ(document.at("new"), newInfo.at("file"));
    EXPECT_EQ(document.value("newBytes", ""), newInfo.value("fileBytes", ""));
    EXPECT_EQ(document.at("pair"), "different");
    const bool kernels = !oldInfo.contains("verdict") && !newInfo.contains("verdict");
    std::set<std::string> seen;
    for (const nlohmann::json& difference : document.at("differences")) {
      for (const auto& [key, value] : difference.items()) {
        EXPECT_TRUE(key == "class" || key == "what" || key == "section" || key == "offset" ||
                    key == "old" || key == "new")
            << key;
      }
      const std::string what = difference.at("what");
      EXPECT_EQ(difference.contains("section"), what.rfind("image copy, section ", 0) == 0) << what;
      EXPECT_EQ(difference.contains("offset"),
                what.find(", bytes from offset 0x") != std::string::npos)
          << what;
      const nlohmann::json& oldValue = difference.at("old");
      const nlohmann::json& newValue = difference.at("new");
      seen.insert(what);
      if (keys.count(what) == 1) {
        EXPECT_EQ(oldValue, oldInfo.at(keys.at(what))) << what;
        EXPECT_EQ(newValue, newInfo.at(keys.at(what))) << what;
      } else if (what == "verdict") {
        EXPECT_EQ(difference.at("class"), "verdict");
        EXPECT_EQ(oldValue, oldInfo.value("code", "kernel"));
        EXPECT_EQ(newValue, newInfo.value("code", "kernel"));
      } else if (what == function + ", arguments") {
        EXPECT_EQ(difference.at("class"), "interface");
        const auto& arguments = [](const nlohmann::json& info) {
          return info.at("compileOuts").at(0).at("functions").at(0).at("arguments");
        };
        EXPECT_EQ(oldValue, arguments(oldInfo).size());
        EXPECT_EQ(newValue, arguments(newInfo).size());
      } else if (what.rfind(function + ", argument ", 0) == 0) {
        EXPECT_EQ(difference.at("class"), "interface");
        const size_t index = std::stoul(what.substr(function.size() + 11));
        const auto argument = [&](const nlohmann::json& info) {
          const nlohmann::json& list =
              info.at("compileOuts").at(0).at("functions").at(0).at("arguments");
          return index < list.size() ? list.at(index) : nlohmann::json();
        };
        EXPECT_EQ(oldValue, argument(oldInfo)) << what;
        EXPECT_EQ(newValue, argument(newInfo)) << what;
      } else if (what.rfind("image copy", 0) == 0) {
        EXPECT_EQ(difference.at("class"), "copy") << what;
      } else {
        EXPECT_EQ(difference.at("class"), "device") << what;
        EXPECT_NE(what.find(", bytes from offset 0x"), std::string::npos) << what;
      }
    }
    for (const auto& [what, key] : keys) {
      // info shows a refused image without its fields.
      const bool differs = kernels && oldInfo.at(key) != newInfo.at(key);
      EXPECT_EQ(seen.count(what), differs ? 1U : 0U) << what;
    }
  }
}

// A section difference carries its section as data: the name (its raw bytes
// beside it when they are not UTF-8) and its index in each table as readelf
// gives it, with where the bytes first differ as a number.
TEST(ToolDiff, JsonCarriesTheSectionAsData) {
  const std::string dir = scratchDirectory();
  KernelImage before = withTwoNotes(1, 2);
  Section odd;
  odd.name = ".bad\xff";
  odd.data = {7, 7};
  before.extra.push_back(odd);
  const std::string oldPath = dir + "/old.elf";
  const std::string newPath = dir + "/new.elf";
  writeBytes(oldPath, buildKernelImage(before));
  writeBytes(newPath, buildKernelImage(withTwoNotes(1, 3)));
  const ToolRun run = runTool({"diff", "--json", oldPath, newPath});
  EXPECT_EQ(run.exitStatus, 1);
  const std::vector<nlohmann::json> documents = jsonLines(run.out);
  ASSERT_EQ(documents.size(), 1U);
  const std::vector<size_t> oldNotes = readelfIndexes(oldPath, ".note.x");
  const std::vector<size_t> newNotes = readelfIndexes(newPath, ".note.x");
  ASSERT_EQ(oldNotes.size(), 2U);
  ASSERT_EQ(newNotes.size(), 2U);
  bool sawNote = false;
  bool sawOdd = false;
  for (const nlohmann::json& difference : documents[0].at("differences")) {
    if (!difference.contains("section")) {
      continue;
    }
    const nlohmann::json& section = difference.at("section");
    if (section.at("name") == ".note.x") {
      sawNote = true;
      EXPECT_EQ(section.at("oldIndex"), oldNotes[1]);
      EXPECT_EQ(section.at("newIndex"), newNotes[1]);
      EXPECT_EQ(difference.at("offset"), 0);
      EXPECT_EQ(difference.at("old"), "02");
      EXPECT_EQ(difference.at("new"), "03");
      EXPECT_EQ(difference.at("what"), "image copy, section .note.x at index " +
                                           std::to_string(oldNotes[1]) + ", bytes from offset 0x0");
    } else if (section.contains("nameBytes")) {
      sawOdd = true;
      EXPECT_EQ(section.at("name"), ".bad\xef\xbf\xbd");
      EXPECT_EQ(section.at("nameBytes"), "2e626164ff");
      EXPECT_EQ(section.at("oldIndex"), oldNotes[1] + 1);
      EXPECT_EQ(section.at("newIndex"), nullptr);
      EXPECT_EQ(difference.at("old"), 2);
      EXPECT_EQ(difference.at("new"), nullptr);
    }
  }
  EXPECT_TRUE(sawNote);
  EXPECT_TRUE(sawOdd);
}

// Two trees: files paired by their path below each root, in the order of
// the walk, a file on one side only added or removed; the same output on
// any number of jobs.
TEST(ToolDiff, TreesPairedByPath) {
  const std::string dir = scratchDirectory();
  const std::string oldRoot = dir + "/old";
  const std::string newRoot = dir + "/new";
  const Bytes sample = readBytes(kSample);
  const std::map<std::string, Bytes> oldFiles = {{"changed.elf", sample},
                                                 {"removed.elf", sample},
                                                 {"same.elf", sample},
                                                 {"sub/deep.elf", sample}};
  const std::map<std::string, Bytes> newFiles = {{"added.elf", sample},
                                                 {"changed.elf", readBytes(kBadStack)},
                                                 {"same.elf", sample},
                                                 {"sub/deep.elf", sampleWithOtherComment()},
                                                 {"sub.elf", sample}};
  for (const auto& [root, files] : {std::pair{oldRoot, oldFiles}, std::pair{newRoot, newFiles}}) {
    for (const auto& [name, bytes] : files) {
      std::filesystem::create_directories(std::filesystem::path(root + "/" + name).parent_path());
      writeBytes(root + "/" + name, bytes);
    }
  }
  // Passed over as check passes them, counted and named: a link and a FIFO.
  ASSERT_EQ(::symlink((oldRoot + "/same.elf").c_str(), (oldRoot + "/link.elf").c_str()), 0);
  ASSERT_EQ(::mkfifo((newRoot + "/sub/pipe").c_str(), 0600), 0);
  const ToolRun run = runTool({"diff", oldRoot, newRoot});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> shown = lines(run.out);
  ASSERT_EQ(shown.size(), 8U) << run.out;
  EXPECT_EQ(shown[0], newRoot + "/added.elf: added");
  EXPECT_EQ(shown[1], oldRoot + "/changed.elf -> " + newRoot + "/changed.elf");
  EXPECT_EQ(shown[2], "  verdict    kernel -> refused (kernel/stack-not-decimal)");
  EXPECT_EQ(shown[3], oldRoot + "/removed.elf: removed");
  EXPECT_EQ(shown[4], oldRoot + "/sub/deep.elf -> " + newRoot + "/sub/deep.elf");
  EXPECT_EQ(shown[5].rfind("  copy       image copy, section .comment, bytes from offset 0x3", 0),
            0U);
  EXPECT_EQ(shown[6], newRoot + "/sub.elf: added");
  EXPECT_EQ(shown[7],
            "compared 6 pairs: 1 same, 2 different, 2 added, 1 removed, 0 unreadable, 0 out of "
            "memory, 2 skipped");
  // check counts the same two.
  EXPECT_NE(runTool({"check", oldRoot, newRoot}).out.find("; skipped 2 entries that are not"),
            std::string::npos);
  // A file on one side only counts whatever the classes.
  EXPECT_EQ(runTool({"diff", "--fail-on", "interface", oldRoot, newRoot}).exitStatus, 1);
  for (const char* jobs : {"1", "3"}) {
    EXPECT_EQ(runTool({"diff", "--jobs", jobs, oldRoot + "/", newRoot}).out, run.out) << jobs;
  }

  const std::vector<nlohmann::json> documents =
      jsonLines(runTool({"diff", "--json", oldRoot, newRoot}).out);
  ASSERT_EQ(documents.size(), 7U);
  const nlohmann::json& summary = documents.back().at("summary");
  EXPECT_EQ(summary.at("pairs"), 6);
  EXPECT_EQ(summary.at("same"), 1);
  EXPECT_EQ(summary.at("different"), 2);
  EXPECT_EQ(summary.at("added"), 2);
  EXPECT_EQ(summary.at("removed"), 1);
  EXPECT_EQ(summary.at("unreadable"), 0);
  EXPECT_EQ(summary.at("outOfMemory"), 0);
  EXPECT_EQ(summary.at("skipped"), 2);
  EXPECT_EQ(summary.at("skippedEntries"),
            nlohmann::json::parse("[{\"path\":\"" + oldRoot + "/link.elf\"},{\"path\":\"" +
                                  newRoot + "/sub/pipe\"}]"));
  // In brief, a line per pair that differs or is on one side only, and the
  // summary; in JSON no document for a pair that is the same.
  const std::vector<std::string> brief = lines(runTool({"diff", "-q", oldRoot, newRoot}).out);
  ASSERT_EQ(brief.size(), 6U);
  EXPECT_EQ(brief[1], oldRoot + "/changed.elf -> " + newRoot + "/changed.elf: different (verdict)");
  EXPECT_EQ(brief[5], shown[7]);
  const std::vector<nlohmann::json> briefJson =
      jsonLines(runTool({"diff", "-q", "--json", oldRoot, newRoot}).out);
  ASSERT_EQ(briefJson.size(), 6U);
  EXPECT_EQ(briefJson[1].at("classes"), nlohmann::json::parse("[\"verdict\"]"));
  EXPECT_EQ(briefJson[3].at("classes"), nlohmann::json::parse("[\"copy\"]"));
  const std::vector<std::string> outcomes = {"added", "different", "removed",
                                             "same",  "different", "added"};
  for (size_t i = 0; i < outcomes.size(); ++i) {
    EXPECT_EQ(documents[i].at("pair"), outcomes[i]) << i;
    EXPECT_EQ(documents[i].at("differences").empty(), outcomes[i] != "different") << i;
  }
  EXPECT_EQ(documents[0].at("old"), nullptr);
  EXPECT_EQ(documents[0].at("new"), newRoot + "/added.elf");
  EXPECT_EQ(documents[2].at("new"), nullptr);
  EXPECT_EQ(documents[3].at("old"), oldRoot + "/same.elf");
}

// On a terminal a long diff shows how far it is, as check does, and takes
// the line away before it ends and before a line of its own on standard
// error.
TEST(ToolDiffProgress, ALineOnTheTerminalWhileManyPairsRemain) {
  const std::string dir = scratchDirectory();
  const Bytes sample = readBytes(kSample);
  for (const char* side : {"/old", "/new"}) {
    std::filesystem::create_directory(dir + side);
    for (int i = 0; i < 400; ++i) {
      writeBytes(dir + side + "/" + std::to_string(i) + ".elf", sample);
    }
  }
  // A pair that cannot be read, early in the walk: a file above the tool's
  // limit, all holes.
  std::filesystem::resize_file(dir + "/new/100.elf", uintmax_t{300} << 20);
  const ToolRun run = runToolWithTerminalErr({"diff", "--jobs", "2", dir + "/old", dir + "/new"});
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.out,
            "compared 400 pairs: 399 same, 0 different, 0 added, 0 removed, 1 unreadable, 0 out "
            "of memory, 0 skipped\n");
  const std::string erase = "\r\033[K";
  EXPECT_EQ(run.err.rfind(erase + "compared 1 of 400 pairs", 0), 0U) << run.err;
  const std::string unreadable =
      erase + "tovu-ci: " + dir + "/new/100.elf: cannot read: larger than 256 MiB\r\n";
  EXPECT_NE(run.err.find(unreadable), std::string::npos) << run.err;
  // The last line drawn is taken away.
  EXPECT_NE(run.err.find(erase, run.err.rfind(" pairs")), std::string::npos) << run.err;
}

// Trouble is status 2, whatever else differs: a file that cannot be read
// (also one that is not a regular file) or a tree beside an image.
TEST(ToolDiff, TroubleExitsWithTwo) {
  const std::string dir = scratchDirectory();
  const std::string missing = dir + "/missing.elf";
  const std::string fifo = dir + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"diff", missing, kSample},
       "tovu-ci: " + missing + ": cannot read: No such file or directory\n"},
      {{"diff", kSample, fifo}, "tovu-ci: " + fifo + ": cannot read: not a regular file (FIFO)\n"},
      {{"diff", dir, kSample},
       "tovu-ci: diff compares two images or two directories: " + dir + " is a directory and " +
           kSample + " is not\n"},
  };
  for (const Case& c : cases) {
    const ToolRun run = runTool(c.args);
    EXPECT_EQ(run.exitStatus, 2) << c.err;
    EXPECT_EQ(run.out, "") << c.err;
    EXPECT_EQ(run.err, c.err);
  }
  const ToolRun json = runTool({"diff", "--json", kSample, missing});
  EXPECT_EQ(json.exitStatus, 2);
  const std::vector<nlohmann::json> documents = jsonLines(json.out);
  ASSERT_EQ(documents.size(), 1U);
  EXPECT_EQ(documents[0].at("pair"), "unreadable");
  EXPECT_EQ(documents[0].at("unreadable"), missing);
  EXPECT_EQ(documents[0].at("reason"), "cannot read: No such file or directory");
}

// Kernel creation short of memory, on either side or both, is trouble (exit
// 2, the reason on standard error), neither a difference nor sameness; check
// counts an image it could not check so apart from the refused ones, and
// info and save exit 2 for it too. The limit lets the tool read both images
// but not copy them all.
TEST(ToolDiff, MemoryShortageIsTroubleNotADifference) {
  if (!addressLimitsHold()) {
    GTEST_SKIP() << "an address-space limit does not hold here";
  }
  const std::string dir = scratchDirectory();
  constexpr size_t kLarge = size_t{150} << 20;
  constexpr uint64_t kLimit = uint64_t{380} << 20;
  const std::string small = kSample;
  const std::string large = dir + "/large.elf";
  const std::string otherLarge = dir + "/other-large.elf";
  Bytes text(kLarge, 0);
  writeBytes(large, buildKernelImage(withText(text)));
  text[kLarge / 2] = 1;
  writeBytes(otherLarge, buildKernelImage(withText(std::move(text))));
  struct Case {
    std::string oldPath;
    std::string newPath;
    std::string side;
  };
  for (const Case& c :
       {Case{large, small, "old"}, Case{small, large, "new"}, Case{large, otherLarge, "both"}}) {
    // Unlimited, the pair differs.
    EXPECT_EQ(runTool({"diff", "-q", c.oldPath, c.newPath}).exitStatus, 1) << c.side;
    const ToolRun run =
        runToolWithAddressLimit({"diff", "--jobs", "1", c.oldPath, c.newPath}, kLimit);
    EXPECT_EQ(run.exitStatus, 2) << c.side;
    EXPECT_EQ(run.out, "") << c.side;
    const std::string start =
        "tovu-ci: " + c.oldPath + " -> " + c.newPath + ": not compared: out of memory creating " +
        (c.side == "both" ? "both kernels" : "the " + c.side + " kernel") + ": alloc/failed: ";
    EXPECT_EQ(run.err.rfind(start, 0), 0U) << run.err;
    EXPECT_EQ(lines(run.err).size(), 1U) << run.err;
    // The size the library could not have: the image's, or its .text's.
    const std::string imageSize = std::to_string(std::filesystem::file_size(large));
    EXPECT_TRUE(run.err.find(" of " + imageSize + " bytes") != std::string::npos ||
                run.err.find(" of " + std::to_string(kLarge) + " bytes") != std::string::npos)
        << run.err;
    const ToolRun json =
        runToolWithAddressLimit({"diff", "--json", "--jobs", "1", c.oldPath, c.newPath}, kLimit);
    EXPECT_EQ(json.exitStatus, 2);
    const std::vector<nlohmann::json> documents = jsonLines(json.out);
    ASSERT_EQ(documents.size(), 1U);
    EXPECT_EQ(documents[0].at("pair"), "out-of-memory");
    EXPECT_EQ(documents[0].at("side"), c.side);
    EXPECT_EQ(documents[0].at("reason").get<std::string>().rfind("alloc/failed: ", 0), 0U);
  }
  // Two trees: the pair is counted apart, the others compared.
  for (const char* side : {"/old", "/new"}) {
    std::filesystem::create_directory(dir + side);
    writeBytes(dir + side + "/a.elf", readBytes(kSample));
  }
  std::filesystem::copy_file(large, dir + "/old/b.elf");
  std::filesystem::copy_file(otherLarge, dir + "/new/b.elf");
  const ToolRun trees =
      runToolWithAddressLimit({"diff", "--jobs", "1", dir + "/old", dir + "/new"}, kLimit);
  EXPECT_EQ(trees.exitStatus, 2);
  EXPECT_EQ(trees.out,
            "compared 2 pairs: 1 same, 0 different, 0 added, 0 removed, 0 unreadable, 1 out of "
            "memory, 0 skipped\n");

  const ToolRun check = runToolWithAddressLimit({"check", "--jobs", "1", small, large}, kLimit);
  EXPECT_EQ(check.exitStatus, 2);
  const std::vector<std::string> checked = lines(check.out);
  ASSERT_EQ(checked.size(), 3U) << check.out;
  EXPECT_EQ(checked[0], small + ": ok");
  EXPECT_EQ(checked[1].rfind(large + ": not checked: out of memory: alloc/failed: ", 0), 0U)
      << checked[1];
  EXPECT_EQ(checked[2],
            "checked 2 files: 1 ok, 0 refused, 0 cannot read, 1 not checked for want of memory");
  const std::vector<nlohmann::json> checkJson =
      jsonLines(runToolWithAddressLimit({"check", "--json", "--jobs", "1", large}, kLimit).out);
  ASSERT_EQ(checkJson.size(), 2U);
  EXPECT_EQ(checkJson[0].at("verdict"), "out-of-memory");
  EXPECT_EQ(checkJson[0].at("code"), "alloc/failed");
  EXPECT_EQ(checkJson[1].at("summary").at("outOfMemory"), 1);
  EXPECT_EQ(checkJson[1].at("summary").at("refused"), 0);

  // info and save say the same: trouble, whatever follows it, and no
  // verdict of refused.
  const ToolRun info = runToolWithAddressLimit({"info", large, kBadStack, small}, kLimit);
  EXPECT_EQ(info.exitStatus, 2);
  EXPECT_EQ(info.err.rfind("tovu-ci: " + large +
                               ": kernel creation ran out of memory: "
                               "alloc/failed: ",
                           0),
            0U)
      << info.err;
  const std::vector<nlohmann::json> infoJson =
      jsonLines(runToolWithAddressLimit({"info", "--json", large, kBadStack}, kLimit).out);
  ASSERT_EQ(infoJson.size(), 2U);
  EXPECT_EQ(infoJson[0].at("verdict"), "out-of-memory");
  EXPECT_EQ(infoJson[0].at("code"), "alloc/failed");
  EXPECT_EQ(infoJson[1].at("verdict"), "refused");
  EXPECT_EQ(runToolWithAddressLimit({"save", large, dir + "/large.cil"}, kLimit).exitStatus, 2);
  EXPECT_FALSE(std::filesystem::exists(dir + "/large.cil"));
  // The large images go: every build tree runs this test.
  std::filesystem::remove_all(dir);
}

// The option is named in the help on a line that says it takes classes,
// and the classes it takes are the four the lines show.
TEST(ToolDiff, HelpNamesTheOptionThatTakesClasses) {
  const std::vector<std::string> help = lines(runTool({"help", "diff"}).out);
  const auto option = std::find_if(help.begin(), help.end(), [](const std::string& line) {
    return line.rfind("  --fail-on CLASSES  takes classes", 0) == 0;
  });
  ASSERT_NE(option, help.end());
  for (const std::string& diffClass : kClasses) {
    EXPECT_EQ(runTool({"diff", "--fail-on", diffClass, kSample, kSample}).exitStatus, 0);
  }
}

// The manual's example, run from the build tree as it says: the output is
// the manual's, line for line.
TEST(ToolDiffManual, TheRebuiltSample) {
  const std::string build =
      kSample.substr(0, kSample.size() - std::string("tools/sample/sample_kernel.elf").size());
  // The paths the manual names, below the build tree.
  ASSERT_EQ(kRebuilt, build + "tests/tool/rebuilt/sample_kernel.elf");
  ASSERT_EQ(kBadStack, build + "tests/tool/images/bad_stack_kernel.elf");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"diff", "tools/sample", "tests/tool/rebuilt"},
        std::vector<std::string>{"diff", "--json", "tools/sample/sample_kernel.elf",
                                 "tests/tool/images/bad_stack_kernel.elf"}}) {
    std::string command = "$ tools/tovu-ci";
    for (const std::string& arg : args) {
      command += " " + arg;
    }
    const std::vector<std::string> expected = pageLinesAfter("docs/tovu-ci.md", command);
    ASSERT_FALSE(expected.empty()) << command;
    const ToolRun run = runToolInDirectory(build, args);
    EXPECT_EQ(run.exitStatus, 1) << command;
    EXPECT_EQ(lines(run.out), expected) << command;
  }
}

}  // namespace
}  // namespace tovu_test
