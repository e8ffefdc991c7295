// `tovu-ci help codes`: the list of codes, and the documentation's copy of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_runner.h"

namespace tovu_test {
namespace {

// The list of docs/codes.md is the tool's, line for line: a code added,
// renamed or reworded in the table without the page fails here.
TEST(ToolCodeList, TheCodesPageListIsTheTools) {
  const ToolRun run = runTool({"help", "codes"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> listed = lines(run.out);
  ASSERT_GT(listed.size(), 1U);
  EXPECT_EQ(pageLinesAfter("docs/codes.md", "$ ./tovu-ci help codes"), listed);
}

// Each code stands on a line of its own, its meaning below it, and the
// stack codes alone carry the host's stderr line; the general help names the
// list.
TEST(ToolCodeList, NamesMeaningsAndTheStackCodesLines) {
  const std::vector<std::string> listed = lines(runTool({"help", "codes"}).out);
  struct Case {
    std::string code;
    std::string stderrLine;  // empty: the code writes none
  };
  const std::vector<Case> cases = {
      {"container/bad-magic", ""},
      {"kernel/bad-arguments", ""},
      {"kernel/stack-section-missing", ""},
      {"kernel/stack-empty", "[C+I Error] CORE stack size :  is not a decimal integer"},
      {"kernel/stack-not-decimal", "[C+I Error] CORE stack size : TEXT is not a decimal integer"},
      {"kernel/stack-out-of-range", "[C+I Error] CORE stack size : TEXT is out of range"},
      {"list/block-missing", ""},
  };
  for (const Case& c : cases) {
    size_t at = 0;
    while (at < listed.size() && listed[at] != c.code) {
      ++at;
    }
    ASSERT_LT(at + 1, listed.size()) << c.code;
    EXPECT_EQ(listed[at + 1].rfind("    ", 0), 0U) << c.code;
    const bool hasLine = at + 2 < listed.size() && listed[at + 2].rfind("    stderr: ", 0) == 0;
    EXPECT_EQ(hasLine ? listed[at + 2] : "",
              c.stderrLine.empty() ? "" : "    stderr: " + c.stderrLine)
        << c.code;
  }
  EXPECT_NE(runTool({"help"}).out.find("  tovu-ci help codes "), std::string::npos);
}

}  // namespace
}  // namespace tovu_test
