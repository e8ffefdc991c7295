// `info` and `flags` on the sample image: every field against what the
// image's source puts into it.
#include <gtest/gtest.h>

#include <string>

#include "sample_expectations.h"
#include "tool_runner.h"

namespace tovu_test {
namespace {

const std::string kSample = TOVU_SAMPLE_IMAGE;

// The image copy is the whole file, whose size depends on the linker.
std::string sampleSize() { return std::to_string(readBytes(kSample).size()); }

std::string sampleInfoText() {
  return kSample + "\n" +
         "  binary version       2\n"
         "  exe info flags       0x36 CI_EXFB_HAS_ASYNC_COPY CI_EXFB_HAS_EDMA "
         "CI_EXFB_HAS_HSE_WAIT CI_EXFB_HAS_HSE_WAKE\n"
         "  SPU stack size       6912 bytes\n"
         "  VCU stack size       640 bytes\n"
         "  VPU stack size       308 bytes\n"
         "  localMemSize         1328 bytes\n"
         "  asyncCopy            8\n"
         "  instruction buffer   64 bytes\n"
         "  constant pool        24 bytes\n"
         "  local data block     34 bytes\n"
         "  image copy           " +
         sampleSize() + " bytes\n" + sampleCompileOutText("0x0");
}

TEST(ToolInfo, ShowsTheSampleKernel) {
  const ToolRun run = runTool({"info", kSample});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, sampleInfoText());
}

TEST(ToolInfo, ShowsTheSampleKernelAsJson) {
  const ToolRun run = runTool({"info", "--json", kSample});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
  const std::string expected =
      "{\n"
      "  \"file\": \"" +
      kSample + "\",\n" +
      "  \"binaryVersion\": 2,\n"
      "  \"exeInfo\": \"0x36\",\n"
      "  \"exeInfoFlags\": [\"CI_EXFB_HAS_ASYNC_COPY\", \"CI_EXFB_HAS_EDMA\", "
      "\"CI_EXFB_HAS_HSE_WAIT\", \"CI_EXFB_HAS_HSE_WAKE\"],\n"
      "  \"spuStackSize\": 6912,\n"
      "  \"vcuStackSize\": 640,\n"
      "  \"vpuStackSize\": 308,\n"
      "  \"localMemSize\": 1328,\n"
      "  \"asyncCopy\": 8,\n"
      "  \"instrBufSize\": 64,\n"
      "  \"constPoolSize\": 24,\n"
      "  \"localSize\": 34,\n"
      "  \"elfSize\": " +
      sampleSize() + ",\n" + sampleCompileOutJson("0x0") + "}\n";
  EXPECT_EQ(run.out, expected);
}

TEST(ToolInfo, ShowsEveryImageAndRefusesTheBadOnes) {
  const std::string missing = scratchDirectory() + "/missing.elf";
  const ToolRun run = runTool({"info", missing, kSample, "--json", kSample});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "tovu-ci: " + missing + ": cannot read: No such file or directory\n");
  // Two documents, one per image that was accepted.
  const std::string document = "{\n  \"file\": \"" + kSample + "\",\n";
  const size_t first = run.out.find(document);
  ASSERT_EQ(first, 0U);
  EXPECT_NE(run.out.find(document, first + 1), std::string::npos);
}

TEST(ToolFlags, PrintsTheLibrarysDescription) {
  const ToolRun run = runTool({"flags", kSample});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "[C+I] ciExeInfoFlag is 36\n"
            "[C+I] Found CI_EXFB_HAS_ASYNC_COPY\n"
            "[C+I] Found CI_EXFB_HAS_EDMA\n"
            "[C+I] Found CI_EXFB_HAS_HSE_WAIT\n"
            "[C+I] Found CI_EXFB_HAS_HSE_WAKE\n");
}

// An image without attributes gives the all-ones word, which is the library's
// answer rather than a refusal.
TEST(ToolFlags, ShowsTheUnknownWordOfAnImageWithoutAttributes) {
  const ToolRun run = runTool({"flags", "/bin/ls"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.out.rfind("[C+I] ciExeInfoFlag is ffffffffffffffff\n"
                          "[C+I] Found Unknown Exe Info: 8000000000000000\n",
                          0),
            0U)
      << run.out;
}

}  // namespace
}  // namespace tovu_test
