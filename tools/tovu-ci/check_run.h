// Checking many files on several threads while the results come out in the
// files' own order.
#ifndef TOVU_TOOL_CHECK_RUN_H
#define TOVU_TOOL_CHECK_RUN_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "file_reader.h"
#include "file_walk.h"
#include "image_check.h"

namespace tovu_tool {

// What becomes of each result, called on the calling thread with the
// results in the order of `files`, each as soon as it and all before it are
// known. False stops the run: no later result is passed on, and only the
// few files already being checked are finished.
using CheckSink = std::function<bool(size_t index, const CheckResult& result)>;

// What the jobs of one run may hold at once: the shares of three inputs of
// the largest size (kMaxInputBytes), 2.25 GiB. Six jobs over images of
// 128 MiB fit in it side by side.
constexpr uint64_t kCheckMemoryBudget = 3 * memoryShareOf(kMaxInputBytes);

// Checks every file on up to `jobs` threads (at least one), until the sink
// stops the run. Every read calls `beforeRead`, if set, between its fstat
// and its read.
void checkInOrder(const std::vector<WalkedFile>& files, unsigned jobs, const CheckSink& sink,
                  const BeforeRead& beforeRead = nullptr);

// The default of --jobs: one per core this process may use.
unsigned defaultJobs();

}  // namespace tovu_tool

#endif
