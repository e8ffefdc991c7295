#include "command_line.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <optional>

namespace tovu_tool {
namespace {

constexpr const char kOverview[] =
    "Usage: tovu-ci COMMAND [OPTIONS] ARGS...\n"
    "Inspect TOVU device images through the compiler interface library.\n"
    "\n"
    "Commands:\n"
    "  info [--json] IMAGE...          the kernel of each image as a host sees it\n"
    "  flags IMAGE                     the image's executable-information flags\n"
    "  save [--value N] IMAGE FILE     save the kernel's compile-out list into FILE\n"
    "  load [--json] [--value N] FILE  restore a saved compile-out list and show it\n"
    "\n"
    "  tovu-ci COMMAND --help          help for one command\n"
    "  tovu-ci --version               the version of tovu-ci\n"
    "\n"
    "Exit status: 0 success, 1 an input was refused, 2 usage error.\n";

constexpr const char kInfoHelp[] =
    "Usage: tovu-ci info [--json] IMAGE...\n"
    "Create the kernel of each device image and show it: binary version, flag\n"
    "word, stack and memory sizes, buffer sizes, and the entry function with the\n"
    "descriptor, readable type and byte size of each argument.\n"
    "\n"
    "  --json    one JSON document per image instead of text\n"
    "\n"
    "Every image is shown even when an earlier one is refused; the exit status\n"
    "is 1 if any was.\n";

constexpr const char kFlagsHelp[] =
    "Usage: tovu-ci flags IMAGE\n"
    "Print the image's executable-information flag word as the library\n"
    "describes it. An image without attribute information gives the all-ones\n"
    "word, which the library reports as unknown.\n";

constexpr const char kSaveHelp[] =
    "Usage: tovu-ci save [--value N] IMAGE FILE\n"
    "Create the kernel of IMAGE and save its compile-out list into FILE.\n"
    "\n"
    "  --value N    the newValue of the save (default 0): the kernel's\n"
    "               compile-outs hold it afterwards, while FILE keeps the\n"
    "               values they had before; decimal, or hexadecimal with 0x\n";

constexpr const char kLoadHelp[] =
    "Usage: tovu-ci load [--json] [--value N] FILE\n"
    "Restore a compile-out list saved by 'tovu-ci save' and show its\n"
    "compile-outs, functions and argument descriptors as 'info' does.\n"
    "\n"
    "  --json       a JSON document instead of text\n"
    "  --value N    the newValue of the restore (default 0), which every\n"
    "               restored compile-out receives\n";

constexpr const char kVersionText[] = "tovu-ci 1.4.0\n";

struct CommandEntry {
  const char* name;
  Command command;
  const char* help;
  bool takesJson;
  bool takesValue;
  size_t minOperands;
  size_t maxOperands;  // 0: no limit
  const char* operandsText;
};

constexpr std::array<CommandEntry, 4> kCommands = {{
    {"info", Command::kInfo, kInfoHelp, true, false, 1, 0, "IMAGE..."},
    {"flags", Command::kFlags, kFlagsHelp, false, false, 1, 1, "IMAGE"},
    {"save", Command::kSave, kSaveHelp, false, true, 2, 2, "IMAGE FILE"},
    {"load", Command::kLoad, kLoadHelp, true, true, 1, 1, "FILE"},
}};

const CommandEntry* findCommand(const std::string& name) {
  for (const CommandEntry& entry : kCommands) {
    if (name == entry.name) {
      return &entry;
    }
  }
  return nullptr;
}

// A 64-bit unsigned number, decimal or 0x-prefixed hexadecimal, nothing else.
std::optional<uint64_t> parseUnsigned(const std::string& text) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string digits = hex ? text.substr(2) : text;
  if (digits.empty()) {
    return std::nullopt;
  }
  for (char c : digits) {
    const bool ok =
        hex ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : (c >= '0' && c <= '9');
    if (!ok) {
      return std::nullopt;
    }
  }
  errno = 0;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(digits.c_str(), &end, hex ? 16 : 10);
  if (errno == ERANGE || end == nullptr || *end != '\0') {
    return std::nullopt;
  }
  return static_cast<uint64_t>(value);
}

ParsedCommandLine usageError(std::string error, const char* help) {
  ParsedCommandLine parsed;
  parsed.kind = ParsedCommandLine::Kind::kUsageError;
  parsed.error = std::move(error);
  parsed.text = help;
  return parsed;
}

ParsedCommandLine textResult(ParsedCommandLine::Kind kind, const char* text) {
  ParsedCommandLine parsed;
  parsed.kind = kind;
  parsed.text = text;
  return parsed;
}

ParsedCommandLine parseCommand(const CommandEntry& entry, const std::vector<std::string>& args) {
  ParsedCommandLine parsed;
  parsed.kind = ParsedCommandLine::Kind::kRun;
  parsed.invocation.command = entry.command;
  bool optionsEnded = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      parsed.invocation.operands.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      return textResult(ParsedCommandLine::Kind::kHelp, entry.help);
    } else if (entry.takesJson && arg == "--json") {
      parsed.invocation.json = true;
    } else if (entry.takesValue && (arg == "--value" || arg.rfind("--value=", 0) == 0)) {
      std::string text;
      if (arg == "--value") {
        if (i + 1 == args.size()) {
          return usageError("option '--value' needs a number", entry.help);
        }
        text = args[++i];
      } else {
        text = arg.substr(8);
      }
      const std::optional<uint64_t> value = parseUnsigned(text);
      if (!value) {
        return usageError("'" + text + "' is not a 64-bit unsigned number", entry.help);
      }
      parsed.invocation.newValue = *value;
    } else {
      return usageError(std::string("unknown option '") + arg + "' for " + entry.name, entry.help);
    }
  }
  const size_t count = parsed.invocation.operands.size();
  if (count < entry.minOperands || (entry.maxOperands != 0 && count > entry.maxOperands)) {
    return usageError(std::string(entry.name) + " takes " + entry.operandsText, entry.help);
  }
  return parsed;
}

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
  if (args.empty()) {
    return usageError("no command given", kOverview);
  }
  const std::string& first = args[0];
  if (first == "--help" || first == "-h" || first == "help") {
    return textResult(ParsedCommandLine::Kind::kHelp, kOverview);
  }
  if (first == "--version") {
    return textResult(ParsedCommandLine::Kind::kVersion, kVersionText);
  }
  const CommandEntry* entry = findCommand(first);
  if (entry == nullptr) {
    return usageError("unknown command '" + first + "'", kOverview);
  }
  return parseCommand(*entry, args);
}

}  // namespace tovu_tool
