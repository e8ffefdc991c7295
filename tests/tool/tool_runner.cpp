/*
 * Starts the tool as a child process with its output sent to files, a pipe or a pseudo-terminal,
 * and turns its wait status and captured bytes into a ToolRun. A run builds the argument words,
 * forks, and ends in waitFor; files are read back after that wait, whereas a pipe or terminal is
 * drained before it so that the child cannot block. Captures lie in a directory named after the
 * current test, so the runners work only inside a running test, and a later run in the same test
 * overwrites the earlier capture. A run that cannot be set up is recorded as a test failure, not
 * thrown.
 */
#include "tool_runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace tovu_test {
namespace {

std::string readText(const std::string& path) {
  // A file that cannot be opened gives an empty string and no error, so a missing capture looks
  // like a tool that wrote nothing.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The command that runs a target program: empty on the host, the emulator in
// a cross build.
std::vector<std::string> emulatorWords() {
  // Split at white space: "emu -L dir" gives three words, an empty definition none.
  std::istringstream text(TOVU_TOOL_EMULATOR);
  std::vector<std::string> words;
  for (std::string word; text >> word;) {
    words.push_back(word);
  }
  return words;
}

// The current test's name, usable as a file name.
std::string testName() {
  // Null outside a running test, so this must not be called from static initialisers or before the
  // tests start.
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "." + test->name();
  for (char& c : name) {
    // Parameterised tests have names such as "Sections/Suite.Name/0"; left in, each slash would
    // start another directory level.
    if (c == '/') {
      c = '_';
    }
  }
  return name;
}

// Deletes the directory and makes it again. If it cannot be made the test is marked as failed but
// goes on, and the path is returned all the same.
std::string freshDirectory(const std::string& path) {
  std::error_code error;
  std::filesystem::remove_all(path, error);
  std::filesystem::create_directories(path, error);
  if (error) {
    ADD_FAILURE() << "cannot make " << path << ": " << error.message();
  }
  return path;
}

}  // namespace

std::string scratchDirectory() {
  return freshDirectory(std::string(TOVU_SCRATCH_DIR) + "/" + testName());
}

namespace {

// argv of the tool under the emulator, if any; the words own the strings.
std::vector<char*> toolArgv(std::vector<std::string>& words, const std::vector<std::string>& args) {
  words = emulatorWords();
  words.emplace_back(TOVU_CI_TOOL);
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers are taken only when `words` is complete: a later insert could move the strings
  // and leave argv dangling. For the same reason the caller must leave `words` alone until the
  // child has been forked.
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  // execvp finds the end of the arguments by this null pointer.
  argv.push_back(nullptr);
  return argv;
}

// Sets one of the two fields and leaves the other at its default: a tool that exits with 2 gives
// exitStatus 2 and signal 0, one ended by the alarm gives exitStatus -1 and signal SIGALRM. A
// negative `child`, from a failed fork, is reported here too.
void waitFor(pid_t child, ToolRun& run) {
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) {
    ADD_FAILURE() << "cannot run " << TOVU_CI_TOOL;
    return;
  }
  if (WIFEXITED(status)) {
    run.exitStatus = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    run.signal = WTERMSIG(status);
  }
}

// Kept apart from scratchDirectory() by the ".run" suffix, so that captures do not turn up among
// the files a test hands the tool. It is not emptied between runs; openForWriting truncates each
// capture instead.
std::string runDirectory() {
  const std::string dir = std::string(TOVU_SCRATCH_DIR) + "/" + testName() + ".run";
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  return dir;
}

// Starts the tool with the given descriptors as its standard output and
// error, in `dir` unless it is empty, its address space limited to
// `addressLimit` bytes unless it is 0; the alarm stays set across exec.
pid_t startTool(std::vector<char*>& argv, int out, int err, const std::string& dir = {},
                uint64_t addressLimit = 0) {
  const pid_t child = ::fork();
  if (child == 0) {
    struct rlimit limit {};
    // Soft and hard limit alike, so an unprivileged tool cannot raise its own limit again.
    limit.rlim_cur = limit.rlim_max = addressLimit;
    // This runs in the child alone, so the test's own directory, descriptors and limits stay as
    // they were. A step that fails ends the child with status 127 by _exit, which skips the exit
    // handlers and stream buffers inherited from the test process.
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
        (!dir.empty() && ::chdir(dir.c_str()) != 0) ||
        (addressLimit != 0 && ::setrlimit(RLIMIT_AS, &limit) != 0)) {
      ::_exit(127);
    }
    ::alarm(kToolSecondsAtMost);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  return child;
}

// Gives -1 on failure, which startTool's child turns into exit status 127. Close-on-exec keeps
// this descriptor out of the tool; the copies dup2 makes as 1 and 2 do not inherit the flag.
int openForWriting(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

// The tool with standard output to `outPath`, in `dir` unless it is empty.
ToolRun runToolIn(const std::string& dir, const std::vector<std::string>& args,
                  const std::string& outPath, uint64_t addressLimit = 0) {
  const std::string errPath = runDirectory() + "/stderr";
  std::vector<std::string> words;
  std::vector<char*> argv = toolArgv(words, args);
  ToolRun run;
  const int out = openForWriting(outPath);
  const int err = openForWriting(errPath);
  waitFor(startTool(argv, out, err, dir, addressLimit), run);
  for (const int fd : {out, err}) {
    if (fd >= 0) {
      ::close(fd);
    }
  }
  // Read after waitFor, when the child has ended and the file is complete.
  run.err = readText(errPath);
  return run;
}

}  // namespace

ToolRun runTool(const std::vector<std::string>& args) {
  const std::string outPath = runDirectory() + "/stdout";
  ToolRun run = runToolWithStdout(args, outPath);
  run.out = readText(outPath);
  return run;
}

ToolRun runToolWithAddressLimit(const std::vector<std::string>& args, uint64_t bytes) {
  const std::string outPath = runDirectory() + "/stdout";
  ToolRun run = runToolIn({}, args, outPath, bytes);
  run.out = readText(outPath);
  return run;
}

// GCC announces its sanitizers by macros and Clang by __has_feature, so both are asked. The
// __has_feature calls sit in a nested #if because a preprocessor without that feature could not
// parse them.
bool addressLimitsHold() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
  return false;
#else
  return std::string(TOVU_TOOL_EMULATOR).empty();
#endif
#else
  return std::string(TOVU_TOOL_EMULATOR).empty();
#endif
}

ToolRun runToolWithStdout(const std::vector<std::string>& args, const std::string& outPath) {
  return runToolIn({}, args, outPath);
}

ToolRun runToolInDirectory(const std::string& dir, const std::vector<std::string>& args) {
  const std::string outPath = runDirectory() + "/stdout";
  ToolRun run = runToolIn(dir, args, outPath);
  run.out = readText(outPath);
  return run;
}

ToolRun runToolIntoPipe(const std::vector<std::string>& args) {
  const std::string errPath = runDirectory() + "/stderr";
  std::vector<std::string> words;
  std::vector<char*> argv = toolArgv(words, args);
  ToolRun run;
  int ends[2] = {-1, -1};
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "no pipe";
    return run;
  }
  const int err = openForWriting(errPath);
  const pid_t child = startTool(argv, ends[1], err);
  ::close(ends[1]);
  if (err >= 0) {
    ::close(err);
  }
  char chunk[4096];
  // The read gives 0 only when every write end is closed: the parent has just closed its own, and
  // close-on-exec leaves the tool with nothing but its standard output. Waiting for the child
  // before this loop could hang, as a tool that fills the pipe blocks until someone reads.
  for (ssize_t got; (got = ::read(ends[0], chunk, sizeof chunk)) > 0;) {
    run.out.append(chunk, static_cast<size_t>(got));
  }
  ::close(ends[0]);
  waitFor(child, run);
  run.err = readText(errPath);
  return run;
}

ToolRun runToolWithTerminalErr(const std::vector<std::string>& args) {
  const std::string outPath = runDirectory() + "/stdout";
  std::vector<std::string> words;
  std::vector<char*> argv = toolArgv(words, args);
  ToolRun run;
  int terminal = -1;
  int tool = -1;
  if (::openpty(&terminal, &tool, nullptr, nullptr, nullptr) != 0) {
    ADD_FAILURE() << "no pseudo-terminal";
    return run;
  }
  // openpty sets no close-on-exec flag, so the child closes the terminal's other side itself. It
  // also opens the output file itself, which leaves the parent no descriptor of it to close.
  const pid_t child = ::fork();
  if (child == 0) {
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out < 0 || ::dup2(out, 1) < 0 || ::dup2(tool, 2) < 0) {
      ::_exit(127);
    }
    ::close(terminal);
    ::alarm(kToolSecondsAtMost);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(tool);
  // Read until the tool's side is closed (EIO on Linux), so the child
  // never blocks on a full terminal.
  char chunk[4096];
  for (ssize_t got; (got = ::read(terminal, chunk, sizeof chunk)) > 0;) {
    run.err.append(chunk, static_cast<size_t>(got));
  }
  ::close(terminal);
  waitFor(child, run);
  run.out = readText(outPath);
  return run;
}

std::vector<uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // The braces still choose the iterator-range constructor, since a stream iterator does not
  // convert to uint8_t.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<nlohmann::json> jsonLines(const std::string& text) {
  std::vector<nlohmann::json> documents;
  for (const std::string& line : lines(text)) {
    // Strict parsing: invalid UTF-8 in the output throws as well.
    const nlohmann::json document = nlohmann::json::parse(line, nullptr, false);
    // A bad line is left out, so the documents after it move up by one and no longer match the
    // line numbers.
    if (document.is_discarded()) {
      ADD_FAILURE() << "not a JSON document: " << line;
      continue;
    }
    documents.push_back(document);
  }
  return documents;
}

// "a\n\nb\n" gives "a", "" and "b": empty lines are kept, but a final line feed starts no further
// line. A CR before the line feed stays in the line.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    result.push_back(line);
  }
  return result;
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> pageLinesAfter(const std::string& page, const std::string& first) {
  std::ifstream readme(std::string(TOVU_SOURCE_DIR) + "/" + page);
  std::vector<std::string> found;
  bool inside = false;
  for (std::string line; std::getline(readme, line);) {
    // Tested only inside the block, so fences before `first` are passed over. A page without the
    // line `first` gives no lines.
    if (inside && line == "```") {
      break;
    }
    if (inside) {
      found.push_back(line);
    }
    // Updated last, so that `first` itself is not among the lines found.
    inside = inside || line == first;
  }
  return found;
}

}  // namespace tovu_test
