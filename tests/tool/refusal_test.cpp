// Each kind of input the tool refuses: exit status 1 and a message that
// names the file; never a crash.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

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

TEST(ToolRefusal, EachKindOfImageWithItsMessage) {
  const std::string dir = scratchDirectory();
  const std::string random = dir + "/random.bin";
  writeBytes(random, randomBytes(4096));
  const std::string empty = dir + "/empty.elf";
  writeBytes(empty, {});
  const std::vector<uint8_t> sample = readBytes(kSample);
  const std::string truncated = dir + "/truncated.elf";
  writeBytes(truncated, std::vector<uint8_t>(sample.begin(), sample.begin() + 4096));

  struct Case {
    std::string file;
    std::string why;
  };
  const std::vector<Case> cases = {
      {dir + "/missing.elf", "cannot read: No such file or directory"},
      {dir, "cannot read: Is a directory"},
      {empty, "not a loadable device image: kernel/bad-arguments: the image size is 0"},
      {random, "not a loadable device image: container/bad-magic: e_ident starts " +
                   magicOf(random) + ", not 7f 45 4c 46"},
      {"/bin/ls",
       "kernel creation refused the image: kernel/stack-section-missing: section "
       ".tovu.stack.rv is absent or has no bytes (header size 0)"},
      // Cut before its section table, which is at the end.
      {truncated, "not a loadable device image: container/shstrndx-outside-table: e_shstrndx " +
                      shstrndxOf(sample) + " is not below the 0 section entries"},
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

TEST(ToolRefusal, UnreadableAndUnwritableFiles) {
  const std::string dir = scratchDirectory();
  const std::string missing = dir + "/missing";
  EXPECT_EQ(runTool({"flags", missing}).err,
            refusal(missing, "cannot read: No such file or directory"));
  EXPECT_EQ(runTool({"load", missing}).exitStatus, 1);

  const std::string target = dir + "/no-such-dir/out.cil";
  const ToolRun run = runTool({"save", kSample, target});
  EXPECT_EQ(run.exitStatus, 1);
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
