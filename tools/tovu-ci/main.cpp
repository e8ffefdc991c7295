// tovu-ci: inspect TOVU device images the way a host sees them, and say why
// the library refuses one. The library's code is linked in whole: the
// exported functions for what a host sees, the cores they are the thin ends
// of, which give a refusal's reason, the reasons' words, and the image object
// for the section table and the decoded debug sections.
//
// A folder for each part, in the order data flows: command_line here
// (what is asked); input/ (a file's bytes, the files of a tree, two trees
// paired); jobs/ (many files on several threads, results in order);
// image/ (what the library gives of one image, as plain data); output/
// (the data as text and JSON, every write checked); compare/ (two images as
// a host sees them, and the differences written); commands/ (one file for
// each command).
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands/commands.h"
#include "exit_status.h"
#include "output/standard_output.h"

namespace {

using tovu_tool::ExitStatus;
using tovu_tool::ParsedCommandLine;

ExitStatus run(const ParsedCommandLine& parsed) {
  switch (parsed.kind) {
    case ParsedCommandLine::Kind::kHelp:
    case ParsedCommandLine::Kind::kVersion:
      std::cout << parsed.text;
      return ExitStatus::kSuccess;
    case ParsedCommandLine::Kind::kUsageError:
      std::cerr << "tovu-ci: " << parsed.error << "\n\n" << parsed.text;
      return ExitStatus::kUsage;
    case ParsedCommandLine::Kind::kRun:
      break;
  }
  return tovu_tool::runCommand(parsed.invocation, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    tovu_tool::CheckedStandardOutput output;
    const ExitStatus status = run(tovu_tool::parseCommandLine(args));
    // A failed write of any command, the last flush included, fails the
    // run, so that a full disk is not reported as success.
    const std::string failure = output.finish();
    if (!failure.empty()) {
      std::cerr << "tovu-ci: standard output: " << failure << '\n';
      return static_cast<int>(ExitStatus::kUsage);
    }
    return static_cast<int>(status);
  } catch (const std::exception& error) {
    // Only memory exhaustion gets here; it refuses the input at hand.
    std::cerr << "tovu-ci: " << error.what() << '\n';
    return static_cast<int>(ExitStatus::kRefused);
  }
}
