// Checking many files on several threads while the results come out in the
// files' own order; `diff` runs its pairs of files on the same jobs.
#ifndef TOVU_TOOL_CHECK_RUN_H
#define TOVU_TOOL_CHECK_RUN_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "image/image_check.h"
#include "input/file_reader.h"
#include "input/file_walk.h"
#include "jobs/growing_list.h"

namespace tovu_tool {

// How far the jobs may run ahead of the results passed on, per job. Waking a
// thread that waits for room costs more than checking a small file, so the
// window is wide enough that a worker sleeps once per many files; the results
// it holds are a line of text each. With more jobs than cores, a thread that
// is preempted holding the lowest index stops the results for its time
// slice while the others go on: the window lasts them that long over small
// files (four jobs on two cores sleep about a tenth as often as with a
// quarter of it).
constexpr size_t kFilesAheadPerJob = 512;

// What becomes of each result, called on one thread of the run at a time
// with the results in the order of the files, each as soon as it and all before it
// are known. False stops the run: no later result is passed on, and only the
// few files already being checked are finished.
using CheckSink =
    std::function<bool(size_t index, const WalkedFile& file, const CheckResult& result)>;

// What the jobs of one run may hold at once: the shares of three inputs of
// the largest size (kMaxInputBytes), 2.25 GiB. Six jobs over images of
// 128 MiB fit in it side by side.
constexpr uint64_t kCheckMemoryBudget = 3 * memoryShareOf(kMaxInputBytes);

// Checks every file on up to `jobs` threads (at least one), until the sink
// stops the run. Every read calls `beforeRead`, if set, between its fstat
// and its read.
void checkInOrder(const std::vector<WalkedFile>& files, unsigned jobs, const CheckSink& sink,
                  const BeforeRead& beforeRead = nullptr);

// checkInOrder over the files of walkFiles(paths), while the walk goes on:
// the jobs begin with the first files found, and the results still come in
// the walk's order. A sink that stops the run stops the walk too. Returns
// the number of entries the walk skipped.
size_t checkWalkInOrder(const std::vector<std::string>& paths, unsigned jobs, const CheckSink& sink,
                        const BeforeRead& beforeRead = nullptr);

// One index's work, on the thread that runs it.
using IndexWork = std::function<void(size_t index)>;
// Made once on each thread of a run, before its first index: the work of
// that thread, which may keep what it needs from one index to the next (a
// file reader's buffer).
using WorkOfThread = std::function<IndexWork()>;

// Runs the work of every index below `count` on up to `jobs` threads and
// calls pass(i) in the order of the indexes, each as soon as index i's work
// and every pass before it are done, on whichever thread of the run finds
// it so, one at a time. The calling thread is one of the `jobs` threads; one
// job is the calling thread alone. False from pass stops the run as for checkInOrder,
// and so does an exception from pass, which is passed on once the workers
// are joined. The work of an index must leave its result where pass(i) finds
// it, and must not throw; the two never run at once for one index.
void runInOrder(size_t count, unsigned jobs, const WorkOfThread& workOfThread,
                const std::function<bool(size_t index)>& pass);

// Told by a search for the indexes of a run each time it finds more, with
// the count found so far; the work of those indexes may begin at once.
// False: the run is stopped, and the search should end.
using Found = std::function<bool(size_t count)>;

// runInOrder over indexes that are found while the run goes on: `search`
// runs on the calling thread, which works on indexes too once it returns;
// the run ends once the search has returned and every index it found is
// passed on, or once the run is stopped. An exception from the search stops
// the run and is passed on as one from pass.
void runWhileFound(const std::function<void(const Found& found)>& search, unsigned jobs,
                   const WorkOfThread& workOfThread, const std::function<bool(size_t index)>& pass);

// runInOrder with a result per index: sink(i, result) gets what
// work(i, state) returned, in order, and each result is dropped once passed
// on. Each thread of the run makes one State before its first index and
// hands it to the work of every index it runs (readers with their buffers).
template <typename Result, typename State, typename Work, typename Sink>
void resultsInOrder(size_t count, unsigned jobs, const Work& work, const Sink& sink) {
  std::vector<std::optional<Result>> slots(count);
  runInOrder(
      count, jobs,
      [&]() -> IndexWork {
        auto state = std::make_shared<State>();
        return [&, state](size_t index) { slots[index] = work(index, *state); };
      },
      [&](size_t index) {
        const Result result = std::move(*slots[index]);
        slots[index].reset();
        return sink(index, result);
      });
}

// Items found per telling of a search: each telling takes the lock that
// the threads of the run share.
constexpr size_t kFoundPerTelling = 32;

// resultsInOrder over items that `search` finds while the run goes on:
// search(take) hands each item to take(Item&&), which is false once the run
// is stopped; each thread of the run calls makeState() once, before its
// first item, and work(item, *state) makes an item's result; sink(index,
// item, result) gets them in the order found. The items are kept until the
// run ends, each where it was added, so that the threads read them without
// a lock while the search adds more.
template <typename Item, typename Result, typename Search, typename MakeState, typename Work,
          typename Sink>
void resultsWhileFound(const Search& search, unsigned jobs, const MakeState& makeState,
                       const Work& work, const Sink& sink) {
  struct Entry {
    Item item;
    std::optional<Result> result;
  };
  // Appended by the search alone; the threads learn of each entry from the
  // run's lock, which every telling takes after its appends.
  GrowingList<Entry> entries;
  const auto searchItems = [&](const Found& found) {
    std::vector<Item> batch;
    const auto tell = [&] {
      for (Item& item : batch) {
        entries.append({std::move(item), std::nullopt});
      }
      batch.clear();
      return found(entries.size());
    };
    search([&](Item&& item) {
      batch.push_back(std::move(item));
      return batch.size() < kFoundPerTelling || tell();
    });
    if (!batch.empty()) {
      tell();
    }
  };
  runWhileFound(
      searchItems, jobs,
      [&]() -> IndexWork {
        auto state = makeState();
        return [&, state](size_t index) {
          Entry& entry = entries[index];
          entry.result = work(entry.item, *state);
        };
      },
      [&](size_t index) {
        Entry& entry = entries[index];
        const Result result = std::move(*entry.result);
        entry.result.reset();
        return sink(index, entry.item, result);
      });
}

// The default of --jobs: one per core this process may use.
unsigned defaultJobs();

}  // namespace tovu_tool

#endif
