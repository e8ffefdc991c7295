// Runs the built tovu-ci as a child process and collects what it did, and
// makes the scratch files the tests hand it.
#ifndef TOVU_TESTS_TOOL_TOOL_RUNNER_H
#define TOVU_TESTS_TOOL_TOOL_RUNNER_H

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tovu_test {

// Every run is ended by SIGALRM after this many seconds, so that a tool that
// blocks fails its test instead of hanging it.
constexpr unsigned kToolSecondsAtMost = 120;

struct ToolRun {
  int exitStatus = -1;  // -1 when the tool did not exit normally
  int signal = 0;       // the signal that ended it, if one did (SIGALRM: it blocked)
  std::string out;
  std::string err;
};

// tovu-ci with the given arguments, its standard output and error captured.
ToolRun runTool(const std::vector<std::string>& args);

// The same, started in the given directory.
ToolRun runToolInDirectory(const std::string& dir, const std::vector<std::string>& args);

// The same with the tool's address space limited to `bytes` (RLIMIT_AS),
// so that a large allocation fails as on a machine short of memory.
ToolRun runToolWithAddressLimit(const std::vector<std::string>& args, uint64_t bytes);

// Whether an address-space limit means what it says for the tool: not under
// an emulator, nor under a sanitizer, whose runtime reserves far more
// address space than it uses.
bool addressLimitsHold();

// The same with standard output going to the given file (a device such as
// /dev/full included); `out` stays empty.
ToolRun runToolWithStdout(const std::vector<std::string>& args, const std::string& outPath);

// The same with standard output a pipe that the test reads to its end.
ToolRun runToolIntoPipe(const std::vector<std::string>& args);

// The same with standard error on a pseudo-terminal, whose output is
// collected into `err` (the terminal turns line feeds into CR LF).
ToolRun runToolWithTerminalErr(const std::vector<std::string>& args);

std::vector<uint8_t> readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// Each line of JSON Lines output parsed on its own; a line that does not
// parse fails the test.
std::vector<nlohmann::json> jsonLines(const std::string& text);

// The lines of a text, without their line feeds.
std::vector<std::string> lines(const std::string& text);

// The lines of a fenced block of a page of the documentation (`page` from
// the source tree's root, such as "docs/tovu-ci.md"): those after the line
// `first`, up to the block's end.
std::vector<std::string> pageLinesAfter(const std::string& page, const std::string& first);

// A fresh, empty directory of the current test's own under the build tree;
// called once per test, since each call empties it.
std::string scratchDirectory();

}  // namespace tovu_test

#endif
