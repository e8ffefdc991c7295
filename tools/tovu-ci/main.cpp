// tovu-ci: inspect TOVU device images the way a host sees them, through the
// exported interface of the compiler interface library.
//
// Layers, in the order data flows: command_line (what is asked), file_io
// (bytes of a file), kernel_image and saved_list (the library's functions),
// compile_out_walk (the library's records into plain data, report.h),
// text_output and json_output (the data as text), commands (the four commands
// tying them together).
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "exit_status.h"

int main(int argc, char** argv) {
  using tovu_tool::ExitStatus;
  using tovu_tool::ParsedCommandLine;
  try {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const ParsedCommandLine parsed = tovu_tool::parseCommandLine(args);
    switch (parsed.kind) {
      case ParsedCommandLine::Kind::kHelp:
      case ParsedCommandLine::Kind::kVersion:
        std::cout << parsed.text;
        return static_cast<int>(ExitStatus::kSuccess);
      case ParsedCommandLine::Kind::kUsageError:
        std::cerr << "tovu-ci: " << parsed.error << "\n\n" << parsed.text;
        return static_cast<int>(ExitStatus::kUsage);
      case ParsedCommandLine::Kind::kRun:
        break;
    }
    const ExitStatus status = tovu_tool::runCommand(parsed.invocation, std::cout, std::cerr);
    std::cout.flush();
    return static_cast<int>(status);
  } catch (const std::exception& error) {
    // Only memory exhaustion gets here; it refuses the input at hand.
    std::cerr << "tovu-ci: " << error.what() << '\n';
    return static_cast<int>(ExitStatus::kRefused);
  }
}
