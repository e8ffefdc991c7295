/*
 * Turns the program's arguments into a ParsedCommandLine: a command to run with its options and
 * operands, a text to print, or a usage error with the help that belongs to it. One table,
 * kCommands, drives the name lookup, the options accepted, the operand counts and the help texts.
 * parseCommandLine settles help and version requests first, then finds the table entry and hands
 * it with the arguments to parseCommand. Nothing is run or printed here; the function to run
 * travels in the invocation.
 */
#include "command_line.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "commands/diff_command.h"
#include "commands/each_command.h"
#include "output/code_list.h"

namespace tovu_tool {
namespace {

// The overview's text before the list of commands, and after it.
constexpr const char kOverviewStart[] =
    "Usage: tovu-ci COMMAND [OPTIONS] ARGS...\n"
    "Inspect TOVU device images through the compiler interface library.\n"
    "\n"
    "Commands:\n";
// These forms are answered by code in parseCommandLine, helpFor and parseCommand rather than by
// table entries, so a change there needs one here too.
constexpr const char kOverviewEnd[] =
    "\n"
    "  tovu-ci help, tovu-ci --help       this text\n"
    "  tovu-ci help COMMAND               help for one command, with its exit statuses\n"
    "  tovu-ci COMMAND --help             the same\n"
    "  tovu-ci help codes                 every code of a refusal or a note, with its meaning\n"
    "  tovu-ci --version                  the version of tovu-ci\n"
    "\n"
    "--json writes JSON Lines: one compact document per line.\n"
    "Exit status: 0 success, 1 an input was refused or could not be read,\n"
    "2 a usage error, an output that could not be written, or an image whose\n"
    "kernel creation ran short of memory.\n";

// The help of each command, after its usage line.
constexpr const char kCheckHelp[] =
    "Create the kernel of every image and say for each file, on one line,\n"
    "whether the library accepts it: ok (with notes of what the image lacks\n"
    "although the kernel is made, if any), or refused with the library's code\n"
    "and message, or why the file cannot be read. Directories are walked\n"
    "recursively in sorted order; symbolic links inside them are not\n"
    "followed. A summary line ends the output. A write to standard output\n"
    "that fails ends the run soon after, with status 2.\n"
    "\n"
    "  --json      one JSON document per file, then a summary document\n"
    "  --jobs N    check N files at once (default: the cores it may use); the\n"
    "              output keeps the sorted order whatever N is\n"
    "\n"
    "Exit status: 0 every file is ok, 1 any is refused or cannot be read,\n"
    "2 a usage error, an image not checked for want of memory, or standard\n"
    "output could not be written.\n";

constexpr const char kSectionsHelp[] =
    "Show the image's section table as the library reads it: index, name,\n"
    "type, flags, offset, size, the bytes that lie in the file, and what the\n"
    "library does with the section (kernel creation copies or reads it, or\n"
    "the image load decodes it as a debug section). For an image the load\n"
    "refuses, the table as the container reader read it (none when it was\n"
    "refused before the section table), then the refusal on standard error.\n"
    "\n"
    "  --json    one JSON document instead of text; for a refused image it\n"
    "            ends with the refusal's \"code\" and \"message\"\n"
    "\n"
    "Exit status: 0 the image loads and its table is shown, 1 the image does\n"
    "not load or cannot be read, 2 a usage error or standard output could not\n"
    "be written.\n";

constexpr const char kDebugHelp[] =
    "Show the nine debug sections the image load decodes, each present one\n"
    "with all its records, each absent one on a line of its own. When one does\n"
    "not decode: the sections before it as decoded, that one with where it\n"
    "stops and the records before the stop, the later ones as not read (the\n"
    "load stops there), then the refusal on standard error.\n"
    "\n"
    "  --json    one JSON document per debug section instead of text; for a\n"
    "            refused image a last one with the refusal's \"code\" and\n"
    "            \"message\"\n"
    "\n"
    "Exit status: 0 the image loads and its sections are shown, 1 the image\n"
    "does not load or cannot be read, 2 a usage error or standard output could\n"
    "not be written.\n";

constexpr const char kInfoHelp[] =
    "Create the kernel of each device image and show it: binary version, flag\n"
    "word, stack and memory sizes, buffer sizes, and the entry function with the\n"
    "descriptor, readable type and byte size of each argument.\n"
    "\n"
    "  --json    one JSON document per file named instead of text; one that\n"
    "            makes no kernel gets \"verdict\" (\"refused\", \"out-of-memory\"\n"
    "            or \"unreadable\"), \"refusal\" (the refusing step's words),\n"
    "            \"code\", \"message\"\n"
    "\n"
    "Every image is shown even when an earlier one is refused.\n"
    "\n"
    "Exit status: 0 every image makes a kernel, 1 any is refused or cannot be\n"
    "read, 2 a usage error, kernel creation short of memory for any, or\n"
    "standard output could not be written.\n";

constexpr const char kFlagsHelp[] =
    "Print the image's executable-information flag word as the library\n"
    "describes it. An image that does not load is refused with the reason.\n"
    "One without attribute information gives the all-ones word, which the\n"
    "library reports as unknown; standard error then says so.\n"
    "\n"
    "Exit status: 0 the flags are printed (also the all-ones word), 1 the\n"
    "image does not load or cannot be read, 2 a usage error or standard\n"
    "output could not be written.\n";

constexpr const char kSaveHelp[] =
    "Create the kernel of IMAGE and save its compile-out list into FILE,\n"
    "which must not be IMAGE itself. FILE '-' is standard output; when the\n"
    "list goes to standard output, the status line goes to standard error.\n"
    "A saved list holds raw addresses, so two saves of one image differ.\n"
    "\n"
    "  --value N    the newValue of the save (default 0): the kernel's\n"
    "               compile-outs hold it afterwards, while FILE keeps the\n"
    "               values they had before; decimal, or hexadecimal with 0x\n"
    "\n"
    "Exit status: 0 saved, 1 IMAGE is refused or cannot be read, 2 a usage\n"
    "error, kernel creation short of memory, FILE is IMAGE, or FILE could not\n"
    "be written.\n";

constexpr const char kLoadHelp[] =
    "Restore a compile-out list saved by 'tovu-ci save' and show its\n"
    "compile-outs, functions and argument descriptors as 'info' does.\n"
    "\n"
    "  --json       a JSON document instead of text\n"
    "  --value N    the newValue of the restore (default 0), which every\n"
    "               restored compile-out receives in place of the value it\n"
    "               was saved with\n"
    "\n"
    "Exit status: 0 restored, 1 FILE is not a saved list or cannot be read,\n"
    "2 a usage error or standard output could not be written.\n";

// The class names are plain text here. Which names are accepted is decided by diffClassesNamed,
// and the usage error lists them through diffClassNamesText, so a new class has to be added to
// this text by hand.
constexpr const char kDiffHelp[] =
    "Compare what a host sees of two device images, or of the files of two\n"
    "directories paired by their path below each; a file on one side only is\n"
    "added or removed. Each image is read as 'info' reads it, and each\n"
    "difference is a line with its class, the classes in this order:\n"
    "\n"
    "  verdict     a kernel or not, or a refusal of another code\n"
    "  interface   the arguments, the binary version, the flags\n"
    "  resources   the stack sizes, localMemSize, asyncCopy, the block sizes\n"
    "  device      the bytes the device is handed: the instruction buffer,\n"
    "              the constant pool, the local data block\n"
    "  copy        the rest of the image copy: its size and its bytes, named\n"
    "              by its sections (added, removed, resized, other bytes),\n"
    "              and the bytes outside every section\n"
    "\n"
    "A refused image is compared by its verdict, binary version and flags.\n"
    "Pairs a host cannot tell apart show nothing. Directories are walked as\n"
    "'check' walks them, passing over what is not a regular file; OLD or NEW\n"
    "that is neither a regular file nor a directory is refused. Two trees end\n"
    "with a summary line.\n"
    "\n"
    "  --json             one JSON document per pair, each difference as\n"
    "                     {\"class\", \"what\", \"old\", \"new\"}\n"
    "  -q, --brief        one line per pair that differs, with its classes\n"
    "  --fail-on CLASSES  takes classes, comma-separated (e.g.\n"
    "                     interface,resources,device; contents is device and\n"
    "                     copy): only their differences set the exit status;\n"
    "                     the others are still shown. A verdict that differs\n"
    "                     and a file on one side only always set it\n"
    "  --jobs N           compare N pairs at once (default: the cores it may\n"
    "                     use); the output keeps the order of the walk\n"
    "\n"
    "Exit status: 0 nothing that counts differs, 1 something does (a refused\n"
    "image is compared, not an error), 2 a usage error, a file that cannot be\n"
    "read, a pair not compared for want of memory, or standard output could\n"
    "not be written.\n";

// Ends with its own line feed, as the overview and the command helps do.
constexpr const char kVersionText[] = "tovu-ci 1.4.0\n";

// A command of tovu-ci: its synopsis, which begins with its name, what it
// takes, its help and the function that runs it. The overview lists the commands in
// the table's order, each with its synopsis and summary.
struct CommandEntry {
  // This is parsed as well as shown: nameOf takes what stands before the first space, and
  // operandsOf what follows the last "] ". An optional operand in brackets before another operand
  // would therefore be mistaken for an option.
  const char* synopsis = "";  // after "tovu-ci ": the name, the options, the operands
  const char* summary = "";   // the overview's words, a line feed between their lines
  const char* help = "";      // after the help's usage line
  bool takesJson = false;
  bool takesValue = false;
  bool takesJobs = false;
  // Operands are counted once options and their values are taken out. Equal limits fix the number,
  // as 2 and 2 do for save.
  size_t minOperands = 0;
  size_t maxOperands = 0;     // 0: no limit
  bool takesClasses = false;  // --fail-on, -q and --brief: diff's own
  RunCommand run = nullptr;
};

// The rows are filled by position: after the help come takesJson, takesValue and takesJobs, the
// two operand limits, takesClasses and the function. Swapping two of the bool fields would still
// compile and give commands the wrong options. The save row, for instance, reads false, true,
// false, 2, 2, false: only --value, and exactly two operands. The array size has to match the
// rows, since a larger one would leave an entry with an empty name and a null function.
constexpr std::array<CommandEntry, 8> kCommands = {{
    {"check [--json] [--jobs N] PATH...", "whether each image makes a kernel, and why not",
     kCheckHelp, true, false, true, 1, 0, false, runCheck},
    {"info [--json] IMAGE...", "the kernel of each image as a host sees it", kInfoHelp, true, false,
     false, 1, 0, false, runInfo},
    {"sections [--json] IMAGE", "the section table as the library reads it", kSectionsHelp, true,
     false, false, 1, 1, false, runSections},
    {"debug [--json] IMAGE", "the debug sections the library decodes", kDebugHelp, true, false,
     false, 1, 1, false, runDebug},
    {"flags IMAGE", "the image's executable-information flags", kFlagsHelp, false, false, false, 1,
     1, false, runFlags},
    {"save [--value N] IMAGE FILE", "save the kernel's compile-out list into FILE", kSaveHelp,
     false, true, false, 2, 2, false, runSave},
    {"load [--json] [--value N] FILE", "restore a saved compile-out list and show it", kLoadHelp,
     true, true, false, 1, 1, false, runLoad},
    {"diff [--json] [-q] [--fail-on CLASSES] [--jobs N] OLD NEW",
     "what a host sees differently between two\nimages, or two trees of them", kDiffHelp, true,
     false, true, 2, 2, true, runDiff},
}};

// The overview's summaries start in this column; a longer synopsis stands on
// a line of its own.
constexpr size_t kSummaryColumn = 37;

// "Usage: tovu-ci COMMAND ...", the list of commands and how help is asked.
std::string overviewText() {
  std::string text = kOverviewStart;
  for (const CommandEntry& entry : kCommands) {
    std::string line = std::string("  ") + entry.synopsis;
    std::string_view summary = entry.summary;
    // One pass per summary line. The synopsis is in `line` on the first pass only; later passes
    // start from an empty line, so their text is indented to the same column.
    for (;;) {
      // At least two spaces must separate synopsis and summary. The check synopsis with its indent
      // is 35 characters, and 35 + 2 just fits in 37; the one of diff is 59, so it is written
      // alone and its summary starts on the next line.
      if (line.size() + 2 > kSummaryColumn) {
        text.append(line) += '\n';
        line.clear();
      }
      // Without a further line feed find gives npos, which min turns into the summary's size; that
      // marks the last line below.
      const size_t end = std::min(summary.find('\n'), summary.size());
      line.resize(kSummaryColumn, ' ');
      text.append(line).append(summary.substr(0, end)) += '\n';
      if (end == summary.size()) {
        break;
      }
      // Drops the line just written together with its line feed.
      summary.remove_prefix(end + 1);
      line.clear();
    }
  }
  return text + kOverviewEnd;
}

// "check": the name, which begins the synopsis.
std::string nameOf(const CommandEntry& entry) {
  const std::string_view synopsis = entry.synopsis;
  return std::string(synopsis.substr(0, synopsis.find(' ')));
}

// "Usage: tovu-ci SYNOPSIS" and the command's help.
std::string helpOf(const CommandEntry& entry) {
  return std::string("Usage: tovu-ci ") + entry.synopsis + '\n' + entry.help;
}

// "IMAGE FILE": the operands, which end the synopsis after its options.
std::string operandsOf(const CommandEntry& entry) {
  const std::string_view synopsis = entry.synopsis;
  // The last "] " ends the last option, so "save [--value N] IMAGE FILE" gives "IMAGE FILE". A
  // synopsis without options, such as "flags IMAGE", is cut after the name instead.
  const size_t options = synopsis.rfind("] ");
  return std::string(
      synopsis.substr(options == std::string_view::npos ? synopsis.find(' ') + 1 : options + 2));
}

// The name must match in full; abbreviations are not accepted. The pointer refers into the
// constant table, so it stays valid for the whole run. Null means that there is no such command.
const CommandEntry* findCommand(const std::string& name) {
  for (const CommandEntry& entry : kCommands) {
    if (name == nameOf(entry)) {
      return &entry;
    }
  }
  return nullptr;
}

// A 64-bit unsigned number, decimal or (if `hexAllowed`) 0x-prefixed
// hexadecimal, nothing else.
std::optional<uint64_t> parseUnsigned(const std::string& text, bool hexAllowed) {
  // More than two characters are required, so a bare "0x" is treated as decimal and fails on its
  // 'x'.
  const bool hex =
      hexAllowed && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string digits = hex ? text.substr(2) : text;
  if (digits.empty()) {
    return std::nullopt;
  }
  // strtoull by itself would skip leading spaces, accept a sign and turn "-1" into the largest
  // value, and in base 16 allow a second "0x". Checking every character first rules these out.
  for (char c : digits) {
    const bool ok =
        hex ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : (c >= '0' && c <= '9');
    if (!ok) {
      return std::nullopt;
    }
  }
  // strtoull sets errno on overflow but does not clear it on success, so an earlier ERANGE would
  // make a good number look too large. With the reset, 18446744073709551615 passes and
  // 18446744073709551616 is refused.
  errno = 0;
  char* end = nullptr;
  // The base is given outright, so a leading zero does not mean octal: "010" is 10.
  const unsigned long long value = std::strtoull(digits.c_str(), &end, hex ? 16 : 10);
  if (errno == ERANGE || end == nullptr || *end != '\0') {
    return std::nullopt;
  }
  return static_cast<uint64_t>(value);
}

// The most threads --jobs asks for; more only cost memory.
constexpr uint64_t kMostJobs = 1024;

// The numeric option `arg` is, alone or as "--option=N", if the command
// takes it: "--value" or "--jobs"; null otherwise.
const char* numberOption(const CommandEntry& entry, const std::string& arg) {
  for (const auto& [option, taken] : {std::pair<const char*, bool>{"--value", entry.takesValue},
                                      std::pair<const char*, bool>{"--jobs", entry.takesJobs}}) {
    const std::string name = option;
    // The rfind from position 0 tests for a prefix only. Including the '=' keeps "--jobsN" from
    // passing as --jobs, and an option the command does not take falls through to the unknown
    // option error.
    if (taken && (arg == name || arg.rfind(name + "=", 0) == 0)) {
      return option;
    }
  }
  return nullptr;
}

// The text of a numeric option: after its '=', or the next argument, which
// it then consumes. False when there is none.
bool optionText(const std::vector<std::string>& args, size_t& i, const char* option,
                std::string& text) {
  const std::string& arg = args[i];
  const size_t nameLength = std::string(option).size();
  // The caller has matched `arg` already, so anything longer than the name is the '=' form.
  // "--jobs=4" has 8 characters and a name of 6, and the text starts at 7. "--jobs=" gives an
  // empty text and still returns true; the number parser then refuses it.
  if (arg.size() > nameLength) {
    text = arg.substr(nameLength + 1);
    return true;
  }
  if (i + 1 == args.size()) {
    return false;
  }
  // The next argument is taken whatever it looks like, so "--jobs --json" reads "--json" as the
  // number and fails on it. Advancing `i` here keeps the caller's loop from seeing the value again
  // as an operand.
  text = args[++i];
  return true;
}

// The option that takes the classes counted by `diff`.
constexpr const char kFailOn[] = "--fail-on";

bool isClassesOption(const CommandEntry& entry, const std::string& arg) {
  const std::string name = kFailOn;
  return entry.takesClasses && (arg == name || arg.rfind(name + "=", 0) == 0);
}

// A comma-separated list of class names, each named once at least.
std::optional<DiffClassSet> parseClasses(const std::string& text) {
  DiffClassSet set;
  size_t start = 0;
  for (;;) {
    // The last name has no comma after it and ends at the text's size. After a trailing comma
    // `start` equals the size, which substr allows, and an empty name is looked up.
    const size_t comma = std::min(text.find(',', start), text.size());
    // One name can stand for several classes, as contents does for device and copy, so the lookup
    // gives a set that is merged. A single unknown name rejects the whole list.
    const std::optional<DiffClassSet> named = diffClassesNamed(text.substr(start, comma - start));
    if (!named) {
      return std::nullopt;
    }
    set.add(*named);
    if (comma == text.size()) {
      return set;
    }
    start = comma + 1;
  }
}

// The message and the help are kept in separate fields, so the caller can tell them apart. The
// invocation stays at its defaults.
ParsedCommandLine usageError(std::string error, std::string help) {
  ParsedCommandLine parsed;
  parsed.kind = ParsedCommandLine::Kind::kUsageError;
  parsed.error = std::move(error);
  parsed.text = std::move(help);
  return parsed;
}

ParsedCommandLine textResult(ParsedCommandLine::Kind kind, std::string text) {
  ParsedCommandLine parsed;
  parsed.kind = kind;
  parsed.text = std::move(text);
  return parsed;
}

// The operand of `help` that lists the codes; no command has its name.
constexpr const char kCodesTopic[] = "codes";
// `help` itself, whose help is the overview: it lists what help gives.
constexpr const char kHelpTopic[] = "help";

// "help" alone and "help help" give the overview, "help COMMAND" the
// command's help, "help codes" the list of codes.
ParsedCommandLine helpFor(const std::vector<std::string>& args) {
  // args[0] is "help" itself, so a size of 1 means that no topic was given.
  if (args.size() == 1) {
    return textResult(ParsedCommandLine::Kind::kHelp, overviewText());
  }
  if (args.size() > 2) {
    return usageError("help takes at most one COMMAND", overviewText());
  }
  // The two fixed topics are tested before the table, so a command given either name could not be
  // reached through help.
  if (args[1] == kCodesTopic) {
    return textResult(ParsedCommandLine::Kind::kHelp, codeListText());
  }
  if (args[1] == kHelpTopic) {
    return textResult(ParsedCommandLine::Kind::kHelp, overviewText());
  }
  const CommandEntry* entry = findCommand(args[1]);
  if (entry == nullptr) {
    return usageError("no help for '" + args[1] + "': not a command", overviewText());
  }
  return textResult(ParsedCommandLine::Kind::kHelp, helpOf(*entry));
}

ParsedCommandLine parseCommand(const CommandEntry& entry, const std::vector<std::string>& args) {
  ParsedCommandLine parsed;
  parsed.kind = ParsedCommandLine::Kind::kRun;
  parsed.invocation.run = entry.run;
  // Once "--" has been seen, each later argument is an operand, even one that starts with '-' or a
  // second "--".
  bool optionsEnded = false;
  // The loop starts after the command's name. optionText may advance `i` past a value, so the
  // index must stay shared with it.
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" is an operand, which is how save is told to use standard output, and so is an
    // empty argument. Operands and options may be mixed: "check a --json b" has the operands a and
    // b.
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      parsed.invocation.operands.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      // Help wins over whatever was parsed so far and over the operand count, so "save --help"
      // works without operands. A usage error earlier in the arguments is returned first, though.
      return textResult(ParsedCommandLine::Kind::kHelp, helpOf(entry));
    } else if (entry.takesJson && arg == "--json") {
      parsed.invocation.json = true;
    } else if (entry.takesClasses && (arg == "-q" || arg == "--brief")) {
      parsed.invocation.brief = true;
    } else if (isClassesOption(entry, arg)) {
      std::string text;
      if (!optionText(args, i, kFailOn, text)) {
        return usageError(std::string("option '") + kFailOn + "' needs classes", helpOf(entry));
      }
      const std::optional<DiffClassSet> classes = parseClasses(text);
      if (!classes) {
        return usageError(std::string(kFailOn) + ": '" + text +
                              "' is not a comma-separated list of the classes " +
                              diffClassNamesText(),
                          helpOf(entry));
      }
      // A repeated option replaces the earlier set rather than adding to it; --value and --jobs
      // likewise keep their last number.
      parsed.invocation.counted = *classes;
    } else if (const char* option = numberOption(entry, arg)) {
      std::string text;
      if (!optionText(args, i, option, text)) {
        return usageError(std::string("option '") + option + "' needs a number", helpOf(entry));
      }
      // A value is often an address, given in hex; a number of jobs is a
      // count, decimal as its error says.
      const bool isValue = std::string(option) == "--value";
      const std::optional<uint64_t> value = parseUnsigned(text, isValue);
      // A value may be any 64-bit number, zero included. The range test below is thus reached with
      // a number only for --jobs, and a text that did not parse fails both tests and ends in the
      // error.
      if (isValue && value) {
        parsed.invocation.newValue = *value;
      } else if (value && *value >= 1 && *value <= kMostJobs) {
        parsed.invocation.jobs = static_cast<unsigned>(*value);
      } else {
        // The range in this message is written out, so it has to change together with kMostJobs.
        return usageError(std::string(option) + ": '" + text + "' is not " +
                              (isValue ? "a 64-bit unsigned number" : "a number from 1 to 1024"),
                          helpOf(entry));
      }
    } else {
      // Known options land here too when the command's table entry does not take them, such as
      // "flags --json".
      return usageError(std::string("unknown option '") + arg + "' for " + nameOf(entry),
                        helpOf(entry));
    }
  }
  const size_t count = parsed.invocation.operands.size();
  // A maximum of 0 lifts the upper limit, as for check and info, which take one operand or more.
  if (count < entry.minOperands || (entry.maxOperands != 0 && count > entry.maxOperands)) {
    // For save with one operand this reads "save takes IMAGE FILE".
    return usageError(nameOf(entry) + " takes " + operandsOf(entry), helpOf(entry));
  }
  return parsed;
}

}  // namespace

// Expects the arguments without the program's own name, so args[0] is the command. Errors found
// before a command is known carry the overview as their help; later ones carry that command's
// help.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
  if (args.empty()) {
    return usageError("no command given", overviewText());
  }
  const std::string& first = args[0];
  // Arguments after a leading --help are ignored, whereas --version refuses them below.
  if (first == "--help" || first == "-h") {
    return textResult(ParsedCommandLine::Kind::kHelp, overviewText());
  }
  if (first == "help") {
    return helpFor(args);
  }
  if (first == "--version") {
    if (args.size() > 1) {
      return usageError("--version takes no arguments", overviewText());
    }
    return textResult(ParsedCommandLine::Kind::kVersion, kVersionText);
  }
  // Names are looked up only after "help" and the two leading options, so a table entry called
  // "help" would never run.
  const CommandEntry* entry = findCommand(first);
  if (entry == nullptr) {
    return usageError("unknown command '" + first + "'", overviewText());
  }
  return parseCommand(*entry, args);
}

}  // namespace tovu_tool
