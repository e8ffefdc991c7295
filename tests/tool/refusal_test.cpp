// Each kind of input the tool refuses: exit status 1 and a message that
// names the file; never a crash.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "support/image_writer.h"
#include "support/kernel_image.h"
#include "tool_runner.h"

namespace tovu_test {
namespace {

const std::string kSample = TOVU_SAMPLE_IMAGE;

std::string refusal(const std::string& file, const std::string& why) {
  return "tovu-ci: " + file + ": " + why + "\n";
}

std::vector<uint8_t> randomBytes(size_t size) {
  std::mt19937 generator(20261222);
  std::vector<uint8_t> bytes(size);
  for (uint8_t& byte : bytes) {
    byte = static_cast<uint8_t>(generator());
  }
  return bytes;
}

// The first four bytes of a file as the container reader names them.
std::string magicOf(const std::string& file) {
  const std::vector<uint8_t> bytes = readBytes(file);
  std::string text;
  for (size_t i = 0; i < 4 && i < bytes.size(); ++i) {
    char hexByte[4];
    std::snprintf(hexByte, sizeof hexByte, i == 0 ? "%02x" : " %02x", bytes[i]);
    text += hexByte;
  }
  return text;
}

// e_shstrndx of a 64-bit little-endian image.
std::string shstrndxOf(const std::vector<uint8_t>& image) {
  return std::to_string(image.at(62) | (image.at(63) << 8));
}

// e_shoff of a 64-bit little-endian image, as the reasons write it.
std::string shoffOf(const std::vector<uint8_t>& image) {
  uint64_t shoff = 0;
  for (unsigned i = 0; i < 8; ++i) {
    shoff |= uint64_t{image.at(40 + i)} << (8 * i);
  }
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(shoff));
  return text;
}

// e_shnum of a 64-bit little-endian image.
std::string shnumOf(const std::vector<uint8_t>& image) {
  return std::to_string(image.at(60) | (image.at(61) << 8));
}

TEST(ToolRefusal, EachKindOfImageWithItsMessage) {
  const std::string dir = scratchDirectory();
  const std::string random = dir + "/random.bin";
  writeBytes(random, randomBytes(4096));
  const std::string empty = dir + "/empty.elf";
  writeBytes(empty, {});
  const std::vector<uint8_t> sample = readBytes(kSample);
  const std::vector<uint8_t> host = readBytes("/bin/ls");
  const std::string truncated = dir + "/truncated.elf";
  writeBytes(truncated, std::vector<uint8_t>(sample.begin(), sample.begin() + 4096));

  struct Case {
    std::string file;
    std::string why;
  };
  const std::vector<Case> cases = {
      {dir + "/missing.elf", "cannot read: No such file or directory"},
      {dir, "cannot read: Is a directory"},
      // Kernel creation refuses a size of 0 before it loads anything: the
      // words are kernel creation's, not a load's.
      {empty, "kernel creation refused the image: kernel/bad-arguments: the image size is 0"},
      {random, "not a loadable device image: container/bad-magic: e_ident starts " +
                   magicOf(random) + ", not 7f 45 4c 46"},
      {"/bin/ls",
       "kernel creation refused the image: kernel/stack-section-missing: section "
       ".tovu.stack.rv is absent: none of the " +
           shnumOf(host) + " section entries has that name (names from section " +
           shstrndxOf(host) + ")"},
      // Cut before its section table, which is at the end.
      {truncated, "not a loadable device image: container/shstrndx-outside-table: e_shstrndx " +
                      shstrndxOf(sample) + " is not below the 0 section entries: e_shoff " +
                      shoffOf(sample) + " is not below the image size 0x1000, so none of the " +
                      "e_shnum " + shnumOf(sample) + " entries is in the file"},
      // A malformed debug section makes the whole load fail.
      {TOVU_BAD_DEBUG_IMAGE,
       "not a loadable device image: debug/id-cut-short: debug section .tovu.dbg.id: 3 bytes, "
       "fewer than the 5 of the record"},
  };
  for (const Case& c : cases) {
    for (const char* command : {"info", "save"}) {
      std::vector<std::string> args = {command, c.file};
      if (std::string(command) == "save") {
        args.push_back(dir + "/never-written.cil");
      }
      const ToolRun run = runTool(args);
      EXPECT_EQ(run.exitStatus, 1) << command << " " << c.file;
      EXPECT_EQ(run.out, "") << command << " " << c.file;
      EXPECT_EQ(run.err, refusal(c.file, c.why)) << command << " " << c.file;
    }
  }
  EXPECT_TRUE(readBytes(dir + "/never-written.cil").empty());
}

// The reason of a refused stack size is the tool's line; the library
// writes nothing of its own on standard error.
TEST(ToolRefusal, KernelCreationRefusesABrokenStackSize) {
  const std::string image = TOVU_BAD_STACK_IMAGE;
  const ToolRun run = runTool({"info", image});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, refusal(image,
                             "kernel creation refused the image: kernel/stack-not-decimal: SPU "
                             "stack size text \"2k\" is not a decimal integer: byte 1 is 0x6b "
                             "(section .tovu.stack.rv)"));
}

// Each command gives the code of the first step that refuses the file, and
// the steps differ: kernel creation checks its arguments before the image
// load, and the commands that only load the image never reach the kernel.
TEST(ToolRefusal, OneFileDifferentCodesByTheSteps) {
  const std::string dir = scratchDirectory();
  const std::string empty = dir + "/empty.elf";
  writeBytes(empty, {});
  struct Case {
    std::string file;
    std::vector<std::string> args;
    int status;
    std::string code;  // in the refusal; empty when there is none
  };
  const std::string badStack = TOVU_BAD_STACK_IMAGE;
  const std::vector<Case> cases = {
      {empty, {"check"}, 1, "kernel/bad-arguments"},
      {empty, {"info"}, 1, "kernel/bad-arguments"},
      {empty, {"save", "-"}, 1, "kernel/bad-arguments"},
      {empty, {"flags"}, 1, "container/shorter-than-ident"},
      {empty, {"sections"}, 1, "container/shorter-than-ident"},
      {empty, {"debug"}, 1, "container/shorter-than-ident"},
      {badStack, {"check"}, 1, "kernel/stack-not-decimal"},
      {badStack, {"info"}, 1, "kernel/stack-not-decimal"},
      {badStack, {"flags"}, 0, ""},
      {badStack, {"sections"}, 0, ""},
      {badStack, {"debug"}, 0, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {c.args[0], c.file};
    args.insert(args.end(), c.args.begin() + 1, c.args.end());
    const ToolRun run = runTool(args);
    EXPECT_EQ(run.exitStatus, c.status) << args[0] << " " << c.file;
    const std::string said = args[0] == "check" ? run.out : run.err;
    if (c.code.empty()) {
      EXPECT_EQ(run.err, "") << args[0];
    } else {
      EXPECT_NE(said.find(": " + c.code + ": "), std::string::npos) << args[0] << ": " << said;
    }
  }
}

// A quoted stack size text is cut after 32 bytes, never inside a UTF-8
// character, with its whole length beside it, in check's line, its JSON and
// info's refusal; a text of 32 bytes is shown whole.
TEST(ToolRefusal, LongQuotedTextsAreCut) {
  struct Case {
    std::string name;
    std::string text;     // the SPU stack size text
    std::string message;  // after "kernel/CODE: SPU stack size text "
  };
  const std::string ones31(31, '1');
  const std::vector<Case> cases = {
      {"million", std::string(999999, '1') + "k",
       "\"" + ones31 + "1...\" (1000000 bytes) is not a decimal integer: byte 999999 is 0x6b"},
      {"thirty-two", ones31 + "k", "\"" + ones31 + "k\" is not a decimal integer: byte 31 is 0x6b"},
      // The two bytes of U+00E9 at bytes 31 and 32: cut before them.
      {"utf8", ones31 + "\xc3\xa9k",
       "\"" + ones31 + "...\" (34 bytes) is not a decimal integer: byte 31 is 0xc3"},
      // Every byte after the lead is a continuation byte: no sequence starts
      // after byte 0, so none of the text is shown.
      {"continuations", "\xc3" + std::string(40, '\xa9'),
       "\"...\" (41 bytes) is not a decimal integer: byte 0 is 0xc3"},
      // A quote in the text is part of it.
      {"quote", "\"" + std::string(40, '1'),
       "\"\"" + ones31 + "...\" (41 bytes) is not a decimal integer: byte 0 is 0x22"},
      {"range", std::string(50, '9'),
       "\"" + std::string(32, '9') + "...\" (50 bytes) does not fit a 32-bit signed integer"},
  };
  const std::string dir = scratchDirectory();
  for (const Case& c : cases) {
    KernelImage kernel;
    kernel.spuStack = c.text + "\n";
    const std::string file = dir + "/" + c.name + ".elf";
    writeBytes(file, buildKernelImage(kernel));
    const std::string code =
        c.name == "range" ? "kernel/stack-out-of-range" : "kernel/stack-not-decimal";
    const std::string message = "SPU stack size text " + c.message + " (section .tovu.stack.rv)";

    const ToolRun check = runTool({"check", file});
    EXPECT_EQ(check.exitStatus, 1) << c.name;
    EXPECT_EQ(lines(check.out).at(0), file + ": refused: " + code + ": " + message) << c.name;
    const ToolRun json = runTool({"check", "--json", file});
    const std::vector<nlohmann::json> documents = jsonLines(json.out);
    ASSERT_EQ(documents.size(), 2U) << c.name;
    EXPECT_EQ(documents[0].at("message"), message) << c.name;
    const ToolRun info = runTool({"info", file});
    EXPECT_EQ(info.exitStatus, 1) << c.name;
    EXPECT_EQ(info.err,
              refusal(file, "kernel creation refused the image: " + code + ": " + message))
        << c.name;
  }
}

TEST(ToolRefusal, UnreadableAndUnwritableFiles) {
  const std::string dir = scratchDirectory();
  const std::string missing = dir + "/missing";
  EXPECT_EQ(runTool({"flags", missing}).err,
            refusal(missing, "cannot read: No such file or directory"));
  EXPECT_EQ(runTool({"load", missing}).exitStatus, 1);

  const std::string target = dir + "/no-such-dir/out.cil";
  const ToolRun run = runTool({"save", kSample, target});
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.err, refusal(target, "cannot write: No such file or directory"));
}

TEST(ToolRefusal, SavedFilesThatDoNotRestore) {
  const std::string dir = scratchDirectory();
  const std::string random = dir + "/random.cil";
  writeBytes(random, randomBytes(300));
  for (const std::string& file : {random, kSample, std::string("/bin/ls")}) {
    const ToolRun run = runTool({"load", file});
    EXPECT_EQ(run.exitStatus, 1) << file;
    // The restore's code and message follow.
    const std::string prefix = "tovu-ci: " + file + ": not a saved compile-out list: ";
    EXPECT_EQ(run.err.rfind(prefix, 0), 0U) << run.err;
  }
}

// Cut the sample anywhere: every piece is either shown or refused.
TEST(ToolRefusal, NoTruncationOfTheSampleCrashes) {
  const std::string dir = scratchDirectory();
  const std::vector<uint8_t> sample = readBytes(kSample);
  std::vector<std::string> args = {"info"};
  for (size_t size = 0; size < sample.size(); size += 173) {
    args.push_back(dir + "/cut-" + std::to_string(size) + ".elf");
    writeBytes(args.back(),
               std::vector<uint8_t>(sample.begin(), sample.begin() + static_cast<long>(size)));
  }
  const ToolRun run = runTool(args);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exitStatus, 1);
}

}  // namespace
}  // namespace tovu_test
