// The command line: help for every command, and usage errors with status 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tool_runner.h"

namespace tovu_test {
namespace {

// With a start position of 0, rfind can match only at the beginning and does not search the rest
// of the text.
bool startsWith(const std::string& text, const std::string& prefix) {
  return text.rfind(prefix, 0) == 0;
}

TEST(ToolUsage, HelpForTheToolAndEveryCommand) {
  const ToolRun overview = runTool({"--help"});
  EXPECT_EQ(overview.exitStatus, 0);
  EXPECT_TRUE(startsWith(overview.out, "Usage: tovu-ci COMMAND")) << overview.out;
  for (const char* command :
       {"check", "info", "sections", "debug", "flags", "save", "load", "diff"}) {
    const ToolRun run = runTool({command, "--help"});
    EXPECT_EQ(run.exitStatus, 0) << command;
    EXPECT_EQ(run.err, "") << command;
    EXPECT_TRUE(startsWith(run.out, std::string("Usage: tovu-ci ") + command + " ")) << run.out;
    // "help COMMAND" is the same text, and it ends with the exit statuses.
    const ToolRun help = runTool({"help", command});
    EXPECT_EQ(help.exitStatus, 0) << command;
    EXPECT_EQ(help.out, run.out) << command;
    // The line feed before the words ties them to the start of a line; the + 1 below steps over
    // it.
    const size_t statuses = run.out.find("\nExit status: 0 ");
    // Must stop the test here: npos + 1 wraps to 0, and the tail would then be the whole help
    // text, where the searches below could match by chance.
    ASSERT_NE(statuses, std::string::npos) << run.out;
    std::string tail = run.out.substr(statuses + 1);
    // The help text is wrapped, so a phrase may run over a line's end; with spaces for line feeds,
    // " 2 a usage\nerror" is found as well.
    std::replace(tail.begin(), tail.end(), '\n', ' ');
    EXPECT_NE(tail.find(", 1 "), std::string::npos) << tail;
    EXPECT_NE(tail.find(" 2 a usage error"), std::string::npos) << tail;
    EXPECT_NE(tail.find("written"), std::string::npos) << tail;
  }
  EXPECT_EQ(runTool({"help"}).out, overview.out);
  // Help on help is the overview, which says what help gives.
  const ToolRun helpOnHelp = runTool({"help", "help"});
  EXPECT_EQ(helpOnHelp.exitStatus, 0);
  EXPECT_EQ(helpOnHelp.out, overview.out);
  // Compared in full, so a change of the tool's version has to be made here too.
  EXPECT_EQ(runTool({"--version"}).out, "tovu-ci 1.4.0\n");
}

// Each case is a command line refused before any work: nothing on standard output, and on standard
// error the message, a blank line and a usage text.
TEST(ToolUsage, ErrorsExitWithTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // The numbers sit at the edges of their ranges: 18446744073709551616 is 2^64, one more than 64
  // bits hold, while 0 and 1025 lie just outside 1 to 1024. "12x" shows that digits followed by
  // something else are refused and not read as 12.
  const std::vector<Case> cases = {
      {{}, "no command given"},
      {{"inspect", "x"}, "unknown command 'inspect'"},
      {{"info"}, "info takes IMAGE..."},
      {{"flags", "a", "b"}, "flags takes IMAGE"},
      {{"save", "a"}, "save takes IMAGE FILE"},
      {{"load"}, "load takes FILE"},
      {{"save", "--value", "12x", "a", "b"}, "--value: '12x' is not a 64-bit unsigned number"},
      // The value forgotten: the image's name is taken for it.
      {{"save", "--value", "sample.elf", "out.cil"},
       "--value: 'sample.elf' is not a 64-bit unsigned number"},
      {{"save", "--value=18446744073709551616", "a", "b"},
       "--value: '18446744073709551616' is not a 64-bit unsigned number"},
      {{"load", "a", "--value"}, "option '--value' needs a number"},
      {{"check"}, "check takes PATH..."},
      {{"check", "--jobs", "0", "a"}, "--jobs: '0' is not a number from 1 to 1024"},
      {{"check", "--jobs=1025", "a"}, "--jobs: '1025' is not a number from 1 to 1024"},
      {{"check", "a", "--jobs"}, "option '--jobs' needs a number"},
      // A count of jobs is decimal; only --value takes hex.
      {{"check", "--jobs", "0x10", "a"}, "--jobs: '0x10' is not a number from 1 to 1024"},
      {{"info", "--jobs", "2", "a"}, "unknown option '--jobs' for info"},
      {{"sections", "a", "b"}, "sections takes IMAGE"},
      {{"debug"}, "debug takes IMAGE"},
      {{"flags", "--json", "a"}, "unknown option '--json' for flags"},
      {{"help", "inspect"}, "no help for 'inspect': not a command"},
      {{"help", "check", "info"}, "help takes at most one COMMAND"},
      {{"--version", "extra"}, "--version takes no arguments"},
  };
  for (const Case& c : cases) {
    const ToolRun run = runTool(c.args);
    EXPECT_EQ(run.exitStatus, 2) << c.error;
    EXPECT_EQ(run.out, "") << c.error;
    // Only the beginning is compared, so the cases do not fix which usage text follows the
    // message.
    EXPECT_TRUE(startsWith(run.err, "tovu-ci: " + c.error + "\n\nUsage: tovu-ci ")) << run.err;
  }
}

// After "--" a name that looks like an option is a file.
TEST(ToolUsage, DoubleDashEndsTheOptions) {
  // The status tells the two readings apart: an option would have left info without an image, a
  // usage error with status 2, whereas a file that cannot be read gives 1. This relies on there
  // being no file named "--json" in the working directory.
  const ToolRun run = runTool({"info", "--", "--json"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "tovu-ci: --json: cannot read: No such file or directory\n");
}

}  // namespace
}  // namespace tovu_test
