#include "child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

extern char** environ;  // the environment the children inherit

namespace tovu_bench {

namespace {

// VmHWM and RssAnon of /proc/PID/status in bytes, 0 where they cannot be
// read.
struct MemorySeen {
  uint64_t highWater = 0;
  uint64_t anon = 0;
};

MemorySeen memoryOf(pid_t pid) {
  MemorySeen seen;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) {
      seen.highWater = std::stoull(line.substr(6)) * 1024;
    } else if (line.rfind("RssAnon:", 0) == 0) {
      seen.anon = std::stoull(line.substr(8)) * 1024;
    }
  }
  return seen;
}

}  // namespace

// The first `cores` cores of those this process may use; all of them for 0.
cpu_set_t firstCores(unsigned cores) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  sched_getaffinity(0, sizeof allowed, &allowed);
  if (cores == 0) {
    return allowed;
  }
  cpu_set_t chosen;
  CPU_ZERO(&chosen);
  for (size_t cpu = 0; cpu < CPU_SETSIZE && static_cast<unsigned>(CPU_COUNT(&chosen)) < cores;
       ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) {
      CPU_SET(cpu, &chosen);
    }
  }
  return chosen;
}

unsigned usableCores() {
  const cpu_set_t all = firstCores(0);
  return static_cast<unsigned>(CPU_COUNT(&all));
}

// Runs the program on the given cores with its output thrown away; with
// `watchMemory`, looks at its memory every millisecond. The child is started
// with posix_spawn, which does not copy this process's memory (a fork of the
// suite costs more than a run over small files), and it takes the cores from
// this process, which gets its own back at once. The peak is the child's
// VmHWM, the high-water mark of the address space its exec made, as last
// seen before it exits: wait4's ru_maxrss would not do, since the kernel
// folds the address space the child shared with this process until its exec
// into it, so it is never below this process's own peak.
ChildRun runChild(const std::vector<std::string>& args, unsigned cores, bool watchMemory) {
  std::vector<char*> argv;
  for (const std::string& arg : args) {
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const cpu_set_t own = firstCores(0);
  const cpu_set_t set = firstCores(cores);
  sched_setaffinity(0, sizeof set, &set);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  sched_setaffinity(0, sizeof own, &own);
  posix_spawn_file_actions_destroy(&actions);
  ChildRun run;
  if (spawned != 0) {
    return run;
  }
  int status = 0;
  while (watchMemory && waitpid(child, &status, WNOHANG) == 0) {
    const MemorySeen seen = memoryOf(child);
    run.peakRss = std::max(run.peakRss, seen.highWater);
    run.peakAnon = std::max(run.peakAnon, seen.anon);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!watchMemory) {
    waitpid(child, &status, 0);
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace tovu_bench
