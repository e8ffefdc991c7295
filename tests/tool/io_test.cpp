// What the tool reads and where it writes: inputs that are not regular files
// are refused at once, entries of a walk that are not are counted, and a
// write to standard output that fails fails the run; a pipe or a device
// that takes the bytes is a good output.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "jobs/check_run.h"
#include "tool_runner.h"

namespace tovu_test {
namespace {

const std::string kSample = TOVU_SAMPLE_IMAGE;

// A socket file at the path; the descriptor is closed again, the file stays.
void makeSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path) << path;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
  ::close(fd);
}

// The arguments of each command with `input` as its file.
std::vector<std::vector<std::string>> everyCommandOn(const std::string& input,
                                                     const std::string& saved) {
  return {{"check", input}, {"info", input}, {"sections", input},   {"debug", input},
          {"flags", input}, {"load", input}, {"save", input, saved}};
}

// A FIFO without a writer would block an open or a read for ever; a socket
// cannot be opened at all, and a device is no image. Each is refused for
// what it is, by every command, without waiting.
TEST(ToolInputs, WhatIsNotARegularFileIsRefusedAtOnce) {
  const std::string dir = scratchDirectory();
  const std::string fifo = dir + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  // Sockets take a short path: the scratch directory can be deep.
  const std::string socketPath = "/tmp/tovu-tool-test-" + std::to_string(::getpid()) + ".sock";
  makeSocket(socketPath);
  struct Case {
    std::string input;
    std::string why;
  };
  const std::vector<Case> cases = {
      {fifo, "cannot read: not a regular file (FIFO)"},
      {socketPath, "cannot read: not a regular file (socket)"},
      {"/dev/null", "cannot read: not a regular file (character device)"},
      {"/dev/zero", "cannot read: not a regular file (character device)"},
  };
  const std::string saved = dir + "/never.cil";
  for (const Case& c : cases) {
    for (const std::vector<std::string>& args : everyCommandOn(c.input, saved)) {
      const ToolRun run = runTool(args);
      EXPECT_EQ(run.signal, 0) << args[0] << " " << c.input;
      EXPECT_EQ(run.exitStatus, 1) << args[0] << " " << c.input;
      if (args[0] == "check") {
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(lines(run.out), (std::vector<std::string>{
                                      c.input + ": " + c.why,
                                      "checked 1 file: 0 ok, 0 refused, 1 cannot read",
                                  }));
      } else {
        EXPECT_EQ(run.out, "") << args[0];
        EXPECT_EQ(run.err, "tovu-ci: " + c.input + ": " + c.why + "\n") << args[0];
      }
    }
  }
  EXPECT_FALSE(std::filesystem::exists(saved));
  std::filesystem::remove(socketPath);
}

// Inside a walked directory the entries that are neither files nor
// directories are passed over and counted; a link is one of them.
TEST(ToolInputs, AWalkCountsWhatItSkips) {
  const std::string dir = scratchDirectory();
  writeBytes(dir + "/image.elf", readBytes(kSample));
  ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0666), 0);
  std::filesystem::create_symlink("image.elf", dir + "/link.elf");
  std::filesystem::create_directory(dir + "/sub");
  ASSERT_EQ(::mkfifo((dir + "/sub/fifo").c_str(), 0666), 0);

  const ToolRun text = runTool({"check", dir});
  EXPECT_EQ(text.exitStatus, 0);
  EXPECT_EQ(lines(text.out), (std::vector<std::string>{
                                 dir + "/image.elf: ok",
                                 "checked 1 file: 1 ok, 0 refused, 0 cannot read; skipped 3 "
                                 "entries that are not regular files",
                             }));
  const ToolRun json = runTool({"check", "--json", dir});
  const std::vector<nlohmann::json> documents = jsonLines(json.out);
  ASSERT_EQ(documents.size(), 2U);
  EXPECT_EQ(documents[1].at("summary").at("skipped"), 3);

  std::filesystem::remove(dir + "/fifo");
  std::filesystem::remove(dir + "/sub/fifo");
  EXPECT_EQ(lines(runTool({"check", dir}).out).back(),
            "checked 1 file: 1 ok, 0 refused, 0 cannot read; skipped 1 entry that is not a "
            "regular file");
}

// Every command whose output cannot be written fails with status 2 and says
// so, whether the failure comes at a write or at the last flush.
TEST(ToolOutputs, AFullDeviceFailsEveryCommand) {
  const std::string dir = scratchDirectory();
  const std::string saved = dir + "/sample.cil";
  ASSERT_EQ(runTool({"save", kSample, saved}).exitStatus, 0);
  // Enough lines for the output to pass the tool's buffer many times.
  std::vector<std::string> manyChecks = {"check"};
  for (int i = 0; i < 2000; ++i) {
    manyChecks.push_back(kSample);
  }
  const std::vector<std::vector<std::string>> commands = {
      {"info", kSample},
      {"info", "--json", kSample},
      {"check", kSample},
      {"check", "--json", kSample},
      manyChecks,
      {"sections", kSample},
      {"sections", "--json", kSample},
      {"debug", kSample},
      {"debug", "--json", kSample},
      {"flags", kSample},
      {"load", saved},
      {"load", "--json", saved},
      {"save", kSample, "-"},
      {"save", kSample, "/dev/full"},
      {"diff", "--json", kSample, kSample},
      {"diff", kSample, TOVU_BAD_STACK_IMAGE},
      {"--help"},
      {"check", "--help"},
      {"--version"},
  };
  for (const std::vector<std::string>& args : commands) {
    const ToolRun run = runToolWithStdout(args, "/dev/full");
    EXPECT_EQ(run.exitStatus, 2) << args[0] << " " << args.size();
    const std::string expected =
        args.back() == "/dev/full"
            ? "tovu-ci: /dev/full: cannot write: No space left on device\n"
            : "tovu-ci: standard output: cannot write: No space left on device\n";
    EXPECT_EQ(run.err, expected) << args[0] << " " << args.size();
  }
}

// The names of the files in a watched directory that were opened, from the
// inotify events waiting on `watch`.
std::set<std::string> openedFiles(int watch) {
  std::set<std::string> names;
  alignas(inotify_event) char buffer[1 << 16];
  for (ssize_t got; (got = ::read(watch, buffer, sizeof buffer)) > 0;) {
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->len != 0 && (event->mask & IN_ISDIR) == 0) {
        names.insert(event->name);
      }
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return names;
}

// A standard output that fails ends a long check soon after, on one worker
// or several: no file is opened beyond those whose lines fill the output's
// buffer (64 KiB, a few hundred files) and the window the jobs may run
// ahead of the output.
TEST(ToolOutputs, ACheckStopsSoonAfterStandardOutputFails) {
  const std::string dir = scratchDirectory();
  constexpr size_t kFillTheBuffer = 1000;
  constexpr size_t kMostOpened = kFillTheBuffer + 4 * tovu_tool::kFilesAheadPerJob;
  constexpr size_t kFiles = 3 * kMostOpened;
  for (size_t i = 0; i < kFiles; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/f%05zu", i);
    writeBytes(dir + name, {'x'});
  }
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, dir.c_str(), IN_OPEN), 0);
  for (const char* jobs : {"1", "4"}) {
    openedFiles(watch);
    const ToolRun run = runToolWithStdout({"check", "--jobs", jobs, dir}, "/dev/full");
    EXPECT_EQ(run.exitStatus, 2) << jobs;
    EXPECT_EQ(run.err, "tovu-ci: standard output: cannot write: No space left on device\n");
    const size_t opened = openedFiles(watch).size();
    EXPECT_GT(opened, 0U) << jobs;
    EXPECT_LT(opened, kMostOpened) << jobs;
  }
  ::close(watch);
  // Into an output that takes them, every file is checked.
  EXPECT_EQ(lines(runTool({"check", "--jobs", "4", dir}).out).size(), kFiles + 1);
}

// The saved list into a pipe, as "-" or as /dev/stdout: the pipe carries the
// list's bytes alone, the status line goes to standard error. Saves differ
// in the raw addresses they hold, so what is compared is the size and what
// the bytes restore to.
TEST(ToolOutputs, SavedListIntoAPipe) {
  const std::string dir = scratchDirectory();
  const std::string saved = dir + "/sample.cil";
  ASSERT_EQ(runTool({"save", kSample, saved}).exitStatus, 0);
  const std::string restored = runTool({"load", saved}).out;
  const std::string piped = dir + "/piped.cil";
  for (const char* target : {"-", "/dev/stdout"}) {
    const ToolRun run = runToolIntoPipe({"save", kSample, target});
    EXPECT_EQ(run.exitStatus, 0) << target;
    const std::string name = std::string(target) == "-" ? "standard output" : target;
    EXPECT_EQ(run.err, kSample + ": compile-out list saved to " + name + " (297 bytes)\n")
        << target;
    ASSERT_EQ(run.out.size(), 297U) << target;
    writeBytes(piped, std::vector<uint8_t>(run.out.begin(), run.out.end()));
    const ToolRun load = runTool({"load", piped});
    EXPECT_EQ(load.exitStatus, 0) << target;
    EXPECT_EQ(load.out.substr(load.out.find('\n')), restored.substr(restored.find('\n'))) << target;
  }
  // "-" into a file, which then loads like any saved list.
  const std::string copy = dir + "/copy.cil";
  const ToolRun run = runToolWithStdout({"save", kSample, "-"}, copy);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(readBytes(copy).size(), 297U);
  EXPECT_EQ(runTool({"load", copy}).exitStatus, 0);
}

}  // namespace
}  // namespace tovu_test
