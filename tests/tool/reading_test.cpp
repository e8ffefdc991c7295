// How `check` reads its files, with the tool's commands called in-process:
// a file that changes between the fstat of its descriptor and the read of
// its bytes, changed by the reader's own hook at that moment, so that no
// timing is involved; and a directory of the walk that cannot be read.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands/commands.h"
#include "tool_runner.h"

namespace tovu_test {
namespace {

const std::string kSample = TOVU_SAMPLE_IMAGE;

struct CheckOutput {
  tovu_tool::ExitStatus status;
  std::string out;
  std::string err;
};

CheckOutput runCheck(const std::vector<std::string>& args,
                     const tovu_tool::BeforeRead& beforeRead = nullptr) {
  const tovu_tool::ParsedCommandLine parsed = tovu_tool::parseCommandLine(args);
  EXPECT_EQ(parsed.kind, tovu_tool::ParsedCommandLine::Kind::kRun) << parsed.error;
  std::ostringstream out;
  std::ostringstream err;
  const tovu_tool::ExitStatus status =
      tovu_tool::runCommand(parsed.invocation, out, err, beforeRead);
  return {status, out.str(), err.str()};
}

uint64_t sizeOf(const std::string& path) { return std::filesystem::file_size(path); }

struct Change {
  const char* what;
  std::function<void(const std::string& path)> change;
};

// The file "b.elf" of three copies of the sample is cut short, or grows,
// after the reader has taken its size; the two beside it are read as
// always, on one worker and on three.
TEST(ToolReading, AFileThatChangesWhileItIsReadIsUnreadableAndTheRunGoesOn) {
  const std::vector<Change> changes = {
      {"cut short", [](const std::string& path) { std::filesystem::resize_file(path, 100); }},
      {"grown", [](const std::string& path) {
         std::filesystem::resize_file(path, std::filesystem::file_size(path) + 4096);
       }}};
  for (const Change& change : changes) {
    for (const char* jobs : {"1", "3"}) {
      SCOPED_TRACE(std::string(change.what) + ", --jobs " + jobs);
      const std::string dir = scratchDirectory();
      for (const char* name : {"a.elf", "b.elf", "c.elf"}) {
        std::filesystem::copy_file(kSample, dir + "/" + name);
      }
      const std::string changing = dir + "/b.elf";
      const uint64_t whenOpened = sizeOf(changing);
      const CheckOutput run =
          runCheck({"check", "--jobs", jobs, dir}, [&](const std::string& path) {
            if (path == changing) {
              change.change(path);
            }
          });
      EXPECT_EQ(run.status, tovu_tool::ExitStatus::kRefused);
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(
          lines(run.out),
          (std::vector<std::string>{
              dir + "/a.elf: ok",
              changing + ": cannot read: changed while it was read: " + std::to_string(whenOpened) +
                  " bytes when opened, " + std::to_string(sizeOf(changing)) + " when read",
              dir + "/c.elf: ok", "checked 3 files: 2 ok, 0 refused, 1 cannot read"}));
    }
  }
}

// The user "nobody", for a test that needs a directory its process cannot
// read: root reads every directory.
constexpr uid_t kNobody = 65534;

// `check` in a child process that runs as `nobody` when the test runs as
// root; the text it wrote, then its exit status after "status ".
std::string checkWithoutPrivileges(const std::string& dir) {
  std::fflush(nullptr);
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) {
    ADD_FAILURE() << "no pipe";
    return {};
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    const bool dropped = ::geteuid() != 0 || (::setgroups(0, nullptr) == 0 &&
                                              ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0);
    const CheckOutput run = dropped ? runCheck({"check", dir}) : CheckOutput{};
    const std::string text =
        dropped ? run.out + "status " + std::to_string(static_cast<int>(run.status)) : "";
    const bool written =
        ::write(pipeEnds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::_exit(written ? 0 : 1);
  }
  ::close(pipeEnds[1]);
  std::string text;
  char chunk[4096];
  for (ssize_t got; (got = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0;) {
    text.append(chunk, static_cast<size_t>(got));
  }
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return text;
}

// A directory of the walk that cannot be read gets its line, fails the run
// and is counted as a directory, not as a file.
TEST(ToolReading, ADirectoryThatCannotBeReadIsNoFile) {
  const std::string dir = scratchDirectory();
  std::filesystem::copy_file(kSample, dir + "/a.elf");
  std::filesystem::create_directory(dir + "/locked");
  std::filesystem::copy_file(kSample, dir + "/locked/b.elf");
  ASSERT_EQ(::chmod((dir + "/locked").c_str(), 0), 0);
  const std::string text = checkWithoutPrivileges(dir);
  ::chmod((dir + "/locked").c_str(), 0755);
  EXPECT_EQ(lines(text), (std::vector<std::string>{
                             dir + "/a.elf: ok", dir + "/locked: cannot read: Permission denied",
                             "checked 1 file: 1 ok, 0 refused, 0 cannot read; 1 directory cannot "
                             "be read",
                             "status 1"}));
}

}  // namespace
}  // namespace tovu_test
