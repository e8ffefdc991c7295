// `diff` over pairs of images built from the sample and by the image
// writer: the lines per difference with their classes, the exit status with
// and without counted classes, trees paired by path, and the JSON checked
// against what `info --json` says of the same two images.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/image_writer.h"
#include "support/kernel_image.h"
#include "tool_runner.h"

namespace tovu_test {
namespace {

const std::string kSample = TOVU_SAMPLE_IMAGE;
const std::string kBadStack = TOVU_BAD_STACK_IMAGE;
const std::string kRebuilt = TOVU_REBUILT_IMAGE;
const std::vector<std::string> kClasses = {"interface", "resources", "contents", "verdict"};

// The offset of a section's contents in the file, as readelf gives it.
uint64_t readelfOffset(const std::string& path, const std::string& section) {
  FILE* pipe = ::popen(("readelf -SW " + path).c_str(), "r");
  uint64_t found = 0;
  char line[512];
  while (pipe != nullptr && std::fgets(line, sizeof line, pipe) != nullptr) {
    char name[128];
    unsigned long address = 0;
    unsigned long offset = 0;
    const char* entry = std::strchr(line, ']');
    if (entry != nullptr &&
        std::sscanf(entry + 1, "%127s %*s %lx %lx", name, &address, &offset) == 3 &&
        section == name) {
      found = offset;
    }
  }
  if (pipe != nullptr) {
    ::pclose(pipe);
  }
  EXPECT_NE(found, 0U) << section;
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
  return "contents   image copy " + std::to_string(oldSize) + " -> " + std::to_string(newSize) +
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
             "contents   image copy, section .comment, bytes from offset 0x3: " +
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
             "contents   image copy, section .tovu.kernel.info, bytes from offset 0x5: 31 36 -> "
             "33 32",
             "interface  function kernel_entry, argument 1: u16 (2 bytes) -> u32 (4 bytes)"};
       }},
      // Two unrecognised items: one readable type and size, so the line
      // tells the descriptors apart.
      {"alike-types", buildKernelImage(withArguments("u8p,u7")),
       buildKernelImage(withArguments("u8p,s7")),
       [](const std::string& oldPath, const std::string& newPath) {
         return std::vector<std::string>{
             "contents   image copy, section .tovu.kernel.info, bytes from offset 0x4: 75 37 -> "
             "73 37",
             "interface  function kernel_entry, argument 1: " + argumentShown(oldPath, 1) + " -> " +
                 argumentShown(newPath, 1)};
       }},
      {"arguments", buildKernelImage(withArguments("u8p,u16")),
       buildKernelImage(withArguments("u8p")),
       [](const std::string& oldPath, const std::string& newPath) {
         return std::vector<std::string>{
             copySizeLine(oldPath, newPath),
             "contents   image copy, section .tovu.kernel.info 7 -> 3 bytes (-4)",
             "contents   image copy, bytes outside every section differ from offset 0x28",
             "interface  function kernel_entry, 2 -> 1 argument",
             "interface  function kernel_entry, argument 1 removed: u16 (2 bytes)"};
       }},
      {"resources", buildKernelImage(withVpuStack("1000\n")),
       buildKernelImage(withVpuStack("2000\n")),
       [](const std::string& oldPath, const std::string& newPath) {
         return std::vector<std::string>{
             vpuLine(oldPath, newPath),
             "contents   image copy, section .tovu.stack.vpu, bytes from offset 0x0: 31 30 30 30 "
             "0a -> 32 30 30 30 0a"};
       }},
      {"contents", buildKernelImage(withText({0x13, 0, 0, 0})),
       buildKernelImage(withText({0x13, 0, 1, 0})),
       [](const std::string&, const std::string&) {
         return std::vector<std::string>{
             "contents   instruction buffer, bytes from offset 0x2: 00 00 -> 01 00",
             "contents   image copy, section .text, bytes from offset 0x2: 00 00 -> 01 00"};
       }},
      // The section header table stays at 0x98 (the writer pads to 8), and
      // the padding before it shrinks from 5 bytes to 1: the bytes outside
      // every section first differ in the table, 4 bytes apart in the two.
      {"block-grows", buildKernelImage(withText({0x13, 0, 0, 0})),
       buildKernelImage(withText({0x13, 0, 0, 0, 0x13, 0, 0, 0})),
       [](const std::string&, const std::string&) {
         return std::vector<std::string>{
             "resources  instruction buffer 4 -> 8 bytes (+4)",
             "contents   image copy, section .text 4 -> 8 bytes (+4)",
             "contents   image copy, bytes outside every section differ from offset 0xd4 (0xd8 "
             "in the new copy)"};
       }},
      // The name comes from the image: it reaches the terminal escaped.
      {"name-escaped", buildKernelImage(withOddlyNamedSection(1)),
       buildKernelImage(withOddlyNamedSection(2)),
       [](const std::string&, const std::string&) {
         return std::vector<std::string>{
             "contents   image copy, section .n^[[2J<U+009B>, bytes from offset 0x0: 01 -> 02"};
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
             "contents   image copy, section .shstrtab 58 -> 76 bytes (+18)",
             "contents   image copy, section .shstrtab, bytes from offset 0x31: 73 68 73 74 72 74 "
             "61 62 -> 72 69 73 63 76 2e 61 74",
             "contents   image copy, section .riscv.attributes added (4 bytes)",
             "contents   image copy, bytes outside every section differ from offset 0x28"};
       }},
  };
}

// Each pair: its lines in info's order, the status 1 when anything differs,
// and with --fail-on each class alone, 1 exactly when a line has the class.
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
    for (const std::string& diffClass : kClasses) {
      const bool has = std::any_of(expected.begin(), expected.end(), [&](const std::string& line) {
        return line.rfind(diffClass + " ", 0) == 0;
      });
      const ToolRun counted = runTool({"diff", "--fail-on", diffClass, oldPath, newPath});
      EXPECT_EQ(counted.exitStatus, has ? 1 : 0) << c.name << " " << diffClass;
      // The others are still listed.
      EXPECT_EQ(counted.out, run.out) << c.name << " " << diffClass;
    }
  }
  // A comment that differs is no change of interface or resources.
  const ToolRun comment = runTool({"diff", "--fail-on=interface,resources",
                                   dir + "/comment.old.elf", dir + "/comment.new.elf"});
  EXPECT_EQ(comment.exitStatus, 0);
  EXPECT_EQ(lines(comment.out).size(), 2U);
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
      ASSERT_EQ(difference.size(), 4U) << difference;
      const std::string what = difference.at("what");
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
      } else {
        EXPECT_EQ(difference.at("class"), "contents") << what;
        EXPECT_EQ(what.rfind("image copy", 0) == 0 ||
                      what.find(", bytes from offset 0x") != std::string::npos,
                  true)
            << what;
      }
    }
    for (const auto& [what, key] : keys) {
      // info shows a refused image without its fields.
      const bool differs = kernels && oldInfo.at(key) != newInfo.at(key);
      EXPECT_EQ(seen.count(what), differs ? 1U : 0U) << what;
    }
  }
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
  const ToolRun run = runTool({"diff", oldRoot, newRoot});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> shown = lines(run.out);
  ASSERT_EQ(shown.size(), 7U) << run.out;
  EXPECT_EQ(shown[0], newRoot + "/added.elf: added");
  EXPECT_EQ(shown[1], oldRoot + "/changed.elf -> " + newRoot + "/changed.elf");
  EXPECT_EQ(shown[2], "  verdict    kernel -> refused (kernel/stack-not-decimal)");
  EXPECT_EQ(shown[3], oldRoot + "/removed.elf: removed");
  EXPECT_EQ(shown[4], oldRoot + "/sub/deep.elf -> " + newRoot + "/sub/deep.elf");
  EXPECT_EQ(shown[5].rfind("  contents   image copy, section .comment, bytes from offset 0x3", 0),
            0U);
  EXPECT_EQ(shown[6], newRoot + "/sub.elf: added");
  // A file on one side only counts whatever the classes.
  EXPECT_EQ(runTool({"diff", "--fail-on", "interface", oldRoot, newRoot}).exitStatus, 1);
  for (const char* jobs : {"1", "3"}) {
    EXPECT_EQ(runTool({"diff", "--jobs", jobs, oldRoot + "/", newRoot}).out, run.out) << jobs;
  }

  const std::vector<nlohmann::json> documents =
      jsonLines(runTool({"diff", "--json", oldRoot, newRoot}).out);
  ASSERT_EQ(documents.size(), 6U);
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
  EXPECT_EQ(run.out, "");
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
