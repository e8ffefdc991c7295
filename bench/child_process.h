// Running a program as a user does, one process with its output thrown
// away, on a number of cores, and watching its memory: the benchmark rows of
// tovu-ci time and measure the built tool this way.
#ifndef TOVU_BENCH_CHILD_PROCESS_H
#define TOVU_BENCH_CHILD_PROCESS_H

#include <sched.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tovu_bench {

// The first `cores` cores of those this process may use; all of them for 0.
cpu_set_t firstCores(unsigned cores);
// How many cores this process may use.
unsigned usableCores();

struct ChildRun {
  int status = -1;        // the exit status; -1 when it did not run or exit
  uint64_t peakRss = 0;   // bytes: the highest VmHWM seen while it ran
  uint64_t peakAnon = 0;  // bytes: the highest RssAnon seen while it ran
  // Exited with status 0 or 1 (a file refused, a pair that differs).
  bool finished() const { return status == 0 || status == 1; }
};

// Runs args[0] (found on PATH) with the rest as its arguments on the first
// `cores` cores (all for 0), standard output and error thrown away; with
// `watchMemory`, reads its memory every millisecond.
ChildRun runChild(const std::vector<std::string>& args, unsigned cores, bool watchMemory = false);

}  // namespace tovu_bench

#endif
