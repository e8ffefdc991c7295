// `save` then `load`: the restored list has the kernel's arguments, and the
// value given to the restore.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sample_expectations.h"
#include "tool_runner.h"

namespace tovu_test {
namespace {

const std::string kSample = TOVU_SAMPLE_IMAGE;

class ToolSavedList : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = scratchDirectory() + "/sample.cil";
    const ToolRun run = runTool({"save", "--value", "7", kSample, saved_});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // One compile-out, one function, nine descriptors: 9 + 13 for the list's
    // count and array, 21 + 21 for the compile-out and its function list,
    // 9 + 21 for the function count and array, 9 + 77 for the argument count
    // and descriptor block, and 9 x 13 for the descriptors one by one.
    EXPECT_EQ(run.out, kSample + ": compile-out list saved to " + saved_ + " (297 bytes)\n");
    ASSERT_EQ(readBytes(saved_).size(), 297U);
  }
  std::string saved_;
};

TEST_F(ToolSavedList, LoadsWithTheSameArguments) {
  const ToolRun run = runTool({"load", "--value", "0x7", saved_});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, saved_ + "\n" + sampleCompileOutText("0x7"));
}

TEST_F(ToolSavedList, LoadsAsJson) {
  const ToolRun run = runTool({"load", "--json", saved_});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.out, "{\"file\":\"" + saved_ + "\"," + sampleCompileOutJson("0x0") + "}\n");
}

// Every shorter file and every file with one byte changed in a count or a
// length is either refused with the tool's message or restored; none crashes.
TEST_F(ToolSavedList, DamagedCopiesAreRefusedCleanly) {
  const std::vector<uint8_t> bytes = readBytes(saved_);
  const std::string damaged = saved_ + ".damaged";
  for (size_t size : {size_t{0}, size_t{1}, size_t{9}, size_t{10}, size_t{100}, size_t{296}}) {
    writeBytes(damaged,
               std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(size)));
    const ToolRun run = runTool({"load", damaged});
    EXPECT_EQ(run.exitStatus, 1) << size;
    // A shorter file ends inside an item; the restore says which.
    const std::string prefix =
        "tovu-ci: " + damaged + ": not a saved compile-out list: stream/truncated: ";
    EXPECT_EQ(run.err.rfind(prefix, 0), 0U) << run.err;
  }
  std::vector<uint8_t> longer = bytes;
  longer.push_back(0);
  writeBytes(damaged, longer);
  EXPECT_EQ(runTool({"load", damaged}).exitStatus, 1);
  // Header bytes and lengths of the first items, and the count of arguments.
  for (size_t at :
       {size_t{0}, size_t{1}, size_t{5}, size_t{9}, size_t{10}, size_t{30}, size_t{130}}) {
    std::vector<uint8_t> changed = bytes;
    changed[at] = static_cast<uint8_t>(changed[at] ^ 0x41);
    writeBytes(damaged, changed);
    const ToolRun run = runTool({"load", damaged});
    EXPECT_TRUE(run.exitStatus == 0 || run.exitStatus == 1) << at << " " << run.signal;
    if (run.exitStatus == 1) {
      const std::string prefix = "tovu-ci: " + damaged + ": not a saved compile-out list: ";
      EXPECT_EQ(run.err.rfind(prefix, 0), 0U) << run.err;
    }
  }
}

// The saved list would replace the image it comes from, also when the two
// names differ: refused as a mistake of the command line, the image intact.
TEST(ToolSave, WillNotWriteOverItsOwnInput) {
  const std::string dir = scratchDirectory();
  const std::string image = dir + "/sample.elf";
  const std::vector<uint8_t> bytes = readBytes(kSample);
  writeBytes(image, bytes);
  std::filesystem::create_symlink("sample.elf", dir + "/link.elf");
  for (const std::string& target : {image, dir + "/./sample.elf", dir + "/link.elf"}) {
    const ToolRun run = runTool({"save", image, target});
    EXPECT_EQ(run.exitStatus, 2) << target;
    EXPECT_EQ(run.out, "") << target;
    EXPECT_EQ(run.err,
              "tovu-ci: " + target + ": is the input image; the saved list would overwrite it\n");
  }
  EXPECT_EQ(readBytes(image), bytes);
}

}  // namespace
}  // namespace tovu_test
