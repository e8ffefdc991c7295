// Queries: _ciGetExeInfo and _ciGetBinaryVersion on kernel images of every
// size, beside libelf opening the same bytes and reading ".riscv.attributes".
#include <vector>

#include "inputs.h"
#include "libelf_peer.h"
#include "paired_timer.h"
#include "suite.h"

namespace tovu_bench {

namespace {

// A query costs microseconds: time a batch per sample so that the clock's
// own cost does not count.
constexpr unsigned kBatch = 32;

void addQuery(const Suite& suite, const std::string& query, bool exeInfo) {
  std::vector<std::string> names;
  for (const uint64_t size : suite.scale.imageSizes) {
    const std::string name = "queries/" + query + "/" + sizeLabel(size);
    names.push_back(name);
    suite.add(name, [size, exeInfo](benchmark::State& state) {
      const Bytes& image = sharedKernelImage(size);
      const bool right =
          exeInfo ? _ciGetExeInfo(image.data(), image.size()) == kKernelImageExeInfo
                  : _ciGetBinaryVersion(image.data(), image.size()) == kKernelImageVersion;
      if (!right || libelfReadAttributes(image) == 0) {
        state.SkipWithError("the query gave a wrong answer");
        return;
      }
      PairedTimer timer;
      if (exeInfo) {
        timer.lane(
            "query", [&] { benchmark::DoNotOptimize(_ciGetExeInfo(image.data(), image.size())); },
            kBatch);
      } else {
        timer.lane(
            "query",
            [&] { benchmark::DoNotOptimize(_ciGetBinaryVersion(image.data(), image.size())); },
            kBatch);
      }
      timer.lane(
          "libelf", [&] { benchmark::DoNotOptimize(libelfReadAttributes(image)); }, kBatch);
      timer.run(state);
    });
    suite.summary.add(RatioGoal{"Queries", query + " " + sizeLabel(size), name, "query_ns",
                                "libelf_ns", "libelf", Unit::kNanoseconds, 2.0, false});
  }
  suite.summary.add(
      FlatGoal{"Queries", query + " flat in size", names, "query_ns", Unit::kNanoseconds, 1.3});
}

}  // namespace

void registerQueries(const Suite& suite) {
  addQuery(suite, "_ciGetExeInfo", true);
  addQuery(suite, "_ciGetBinaryVersion", false);
}

}  // namespace tovu_bench
