// `info` and `flags` on the sample image: every field against what the
// image's source puts into it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "readelf_sections.h"
#include "sample_expectations.h"
#include "support/kernel_image.h"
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

// One compact document on one line, keys in the documented order.
TEST(ToolInfo, ShowsTheSampleKernelAsJson) {
  const ToolRun run = runTool({"info", "--json", kSample});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
  const std::string expected =
      "{\"file\":\"" + kSample +
      "\",\"binaryVersion\":2,\"exeInfo\":\"0x36\",\"exeInfoFlags\":["
      "\"CI_EXFB_HAS_ASYNC_COPY\",\"CI_EXFB_HAS_EDMA\",\"CI_EXFB_HAS_HSE_WAIT\","
      "\"CI_EXFB_HAS_HSE_WAKE\"],\"spuStackSize\":6912,\"vcuStackSize\":640,"
      "\"vpuStackSize\":308,\"localMemSize\":1328,\"asyncCopy\":8,\"instrBufSize\":64,"
      "\"constPoolSize\":24,\"localSize\":34,\"elfSize\":" +
      sampleSize() + "," + sampleCompileOutJson("0x0") + "}\n";
  EXPECT_EQ(run.out, expected);
}

// JSON Lines: one document for every file named, each line parsed on its
// own: the accepted images in full, and the others with their verdict, the
// words of the step that refused (as the text on standard error has them),
// the code and the message; an unreadable file as `check` gives it.
TEST(ToolInfo, ShowsEveryImageAndADocumentForEachRefusedOne) {
  const std::string dir = scratchDirectory();
  const std::string missing = dir + "/missing.elf";
  const std::string text = dir + "/notes.txt";
  writeBytes(text, bytesOf("this is not a device image\n"));
  const std::string empty = dir + "/empty.elf";
  writeBytes(empty, {});
  const std::string badStack = TOVU_BAD_STACK_IMAGE;
  const std::string badDebug = TOVU_BAD_DEBUG_IMAGE;
  const ToolRun run =
      runTool({"info", missing, kSample, "--json", text, empty, badStack, badDebug, kSample});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err,
            "tovu-ci: " + missing + ": cannot read: No such file or directory\n" +  //
                "tovu-ci: " + text +
                ": not a loadable device image: container/bad-magic: e_ident starts 74 68 69 73, "
                "not 7f 45 4c 46\n" +
                "tovu-ci: " + empty +
                ": kernel creation refused the image: kernel/bad-arguments: the image size is 0\n" +
                "tovu-ci: " + badStack +
                ": kernel creation refused the image: kernel/stack-not-decimal: SPU stack size "
                "text \"2k\" is not a decimal integer: byte 1 is 0x6b (section .tovu.stack.rv)\n" +
                "tovu-ci: " + badDebug +
                ": not a loadable device image: debug/id-cut-short: debug section .tovu.dbg.id: 3 "
                "bytes, fewer than the 5 of the record\n");
  const std::vector<nlohmann::json> documents = jsonLines(run.out);
  ASSERT_EQ(documents.size(), 7U) << run.out;
  EXPECT_EQ(documents[0], nlohmann::json::parse(R"({"file":")" + missing + R"(",
      "verdict":"unreadable","reason":"cannot read: No such file or directory"})"));
  for (const size_t accepted : {size_t{1}, size_t{6}}) {
    EXPECT_EQ(documents[accepted].at("file"), kSample);
    EXPECT_FALSE(documents[accepted].contains("verdict"));
    EXPECT_EQ(
        documents[accepted].at("compileOuts").at(0).at("functions").at(0).at("arguments").size(),
        9U);
  }
  struct Refused {
    std::string file;
    const char* refusal;
    const char* code;
    std::string message;
  };
  const std::vector<Refused> refused = {
      {text, "not a loadable device image", "container/bad-magic",
       "e_ident starts 74 68 69 73, not 7f 45 4c 46"},
      {empty, "kernel creation refused the image", "kernel/bad-arguments", "the image size is 0"},
      {badStack, "kernel creation refused the image", "kernel/stack-not-decimal",
       "SPU stack size text \"2k\" is not a decimal integer: byte 1 is 0x6b (section "
       ".tovu.stack.rv)"},
      {badDebug, "not a loadable device image", "debug/id-cut-short",
       "debug section .tovu.dbg.id: 3 bytes, fewer than the 5 of the record"},
  };
  for (size_t i = 0; i < refused.size(); ++i) {
    const Refused& r = refused[i];
    nlohmann::json expected = nlohmann::json::object();
    expected["file"] = r.file;
    expected["verdict"] = "refused";
    expected["refusal"] = r.refusal;
    expected["code"] = r.code;
    expected["message"] = r.message;
    EXPECT_EQ(documents[2 + i], expected) << r.file;
    // The keys come in the documented order.
    EXPECT_EQ(lines(run.out)[2 + i].rfind("{\"file\":", 0), 0U);
    EXPECT_NE(lines(run.out)[2 + i].find("\"verdict\":\"refused\",\"refusal\":"),
              std::string::npos);
  }
}

// Section sizes of the sample as readelf reports them, by name.
std::map<std::string, unsigned long> readelfSectionSizes() {
  std::map<std::string, unsigned long> sizes;
  for (const ReadelfRow& row : readelfSections(kSample)) {
    sizes[row.name] = row.size;
  }
  return sizes;
}

// The expectations above come from the image's source; readelf confirms the
// assembler and linker made the sections that big.
TEST(ToolInfo, SampleSectionsAreWhatTheExpectationsSay) {
  const std::map<std::string, unsigned long> sizes = readelfSectionSizes();
  const std::map<std::string, unsigned long> expected = {
      {".text", 64},          {".rodata", 24},          {".data", 12},
      {".tovu.map.data", 6},  {".tovu.map.rodata", 10}, {".bss", 256},
      {".heap", 1024},        {".tovu.stack.rv", 5},    {".tovu.stack.vcu", 4},
      {".tovu.stack.vpu", 4}, {".tovu.kernel.info", 36}};
  for (const auto& [name, size] : expected) {
    ASSERT_EQ(sizes.count(name), 1U) << name;
    EXPECT_EQ(sizes.at(name), size) << name;
  }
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

// The all-ones word stands both for an image that does not load and for one
// without attribute information; flags tells the two apart.
TEST(ToolFlags, SaysWhenAnImageHasNoAttributeInformation) {
  const ToolRun run = runTool({"flags", "/bin/ls"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.out.rfind("[C+I] ciExeInfoFlag is ffffffffffffffff\n"
                          "[C+I] Found Unknown Exe Info: 8000000000000000\n",
                          0),
            0U)
      << run.out;
  EXPECT_EQ(run.err,
            "tovu-ci: /bin/ls: no attribute information: the image has no .riscv.attributes "
            "section, or nothing in it that the library keeps\n");
}

TEST(ToolFlags, RefusesWhatDoesNotLoadWithTheReason) {
  const std::string empty = scratchDirectory() + "/empty.elf";
  writeBytes(empty, {});
  const ToolRun run = runTool({"flags", empty});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "tovu-ci: " + empty +
                         ": not a loadable device image: container/shorter-than-ident: the image "
                         "has 0 bytes, fewer than the 16 of e_ident\n");
}

// What the scan read before it stopped is reported; where it stopped is a
// note on standard error.
TEST(ToolFlags, NotesAnAttributeScanThatStoppedEarly) {
  tovu_test::KernelImage kernel;
  kernel.attributes = tovu_test::Bytes{116, 1, 118};
  const std::string file = scratchDirectory() + "/cut.elf";
  writeBytes(file, tovu_test::buildKernelImage(kernel));
  const ToolRun run = runTool({"flags", file});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.out,
            "[C+I] ciExeInfoFlag is 6\n"
            "[C+I] Found CI_EXFB_HAS_ASYNC_COPY\n"
            "[C+I] Found CI_EXFB_HAS_EDMA\n");
  EXPECT_EQ(run.err, "tovu-ci: " + file +
                         ": note: attributes/scan-stopped-early: attribute scan stopped at the "
                         "item at offset 0x2 of the 0x3-byte section: the ULEB128 value of tag "
                         "118 runs past the end of the section\n");
}

}  // namespace
}  // namespace tovu_test
