// Queries: _ciGetExeInfo and _ciGetBinaryVersion on kernel images of every
// size, beside libelf opening the same bytes and reading ".riscv.attributes".
// A query reads the container and checks every debug section the image
// carries, so the same rows are also run on a small image with all nine
// debug sections and on the sample image. Every row's goal: no slower than
// libelf's open and find.
#include <cstdint>
#include <cstdio>
#include <functional>

#include "inputs.h"
#include "libelf_peer.h"
#include "paired_timer.h"
#include "suite.h"

namespace tovu_bench {

namespace {

// A query costs microseconds: time a batch per sample so that the clock's
// own cost does not count.
constexpr unsigned kBatch = 32;

using Query = uint64_t (*)(const Bytes& image);

// The goal of a query beside libelf's open and find of the same image.
constexpr double kLibelfGoal = 1.0;

uint64_t exeInfo(const Bytes& image) { return _ciGetExeInfo(image.data(), image.size()); }
uint64_t binaryVersion(const Bytes& image) {
  return static_cast<uint64_t>(_ciGetBinaryVersion(image.data(), image.size()));
}

// Every size is timed beside libelf on the same bytes and beside the same
// query on the smallest image, so that both "at most libelf's time" and
// "flat in the image size" are ratios within one run.
void addQuery(const Suite& suite, const std::string& label, Query query, uint64_t expected) {
  const uint64_t smallest = suite.scale.imageSizes.front();
  for (const uint64_t size : suite.scale.imageSizes) {
    const std::string name = "queries/" + label + "/" + sizeLabel(size);
    suite.add(name, [size, smallest, query, expected](benchmark::State& state) {
      const Bytes& image = sharedKernelImage(size);
      const Bytes& small = sharedKernelImage(smallest);
      if (query(image) != expected || query(small) != expected ||
          libelfReadAttributes(image) == 0) {
        state.SkipWithError("the query gave a wrong answer");
        return;
      }
      PairedTimer timer;
      timer.lane(
          "query", [&] { benchmark::DoNotOptimize(query(image)); }, kBatch);
      timer.lane(
          "libelf", [&] { benchmark::DoNotOptimize(libelfReadAttributes(image)); }, kBatch);
      if (size != smallest) {
        timer.lane(
            "smallest_query", [&] { benchmark::DoNotOptimize(query(small)); }, kBatch);
      }
      timer.run(state);
    });
    suite.summary.add(RatioGoal{"Queries", label + " " + sizeLabel(size), name, "query_ns",
                                "libelf_ns", "libelf", Unit::kNanoseconds, kLibelfGoal, false});
    if (size != smallest) {
      suite.summary.add(RatioGoal{"Queries", label + " " + sizeLabel(size) + " flat", name,
                                  "query_ns", "smallest_query_ns", sizeLabel(smallest),
                                  Unit::kNanoseconds, 1.3, false});
    }
  }
}

// One image beside libelf. `failed` is what the query answers for an image
// it cannot load, so a refused image never passes for a fast query.
void addQueryOn(const Suite& suite, const std::string& label, const std::string& imageLabel,
                std::function<const Bytes&()> image, Query query, uint64_t failed) {
  const std::string name = "queries/" + label + "/" + imageLabel;
  suite.add(name, [image, query, failed](benchmark::State& state) {
    const Bytes& bytes = image();
    if (query(bytes) == failed || libelfReadAttributes(bytes) == 0) {
      state.SkipWithError("the query or libelf refused the image");
      return;
    }
    PairedTimer timer;
    timer.lane(
        "query", [&] { benchmark::DoNotOptimize(query(bytes)); }, kBatch);
    timer.lane(
        "libelf", [&] { benchmark::DoNotOptimize(libelfReadAttributes(bytes)); }, kBatch);
    timer.run(state);
  });
  suite.summary.add(RatioGoal{"Queries", label + " " + imageLabel, name, "query_ns", "libelf_ns",
                              "libelf", Unit::kNanoseconds, kLibelfGoal, false});
}

void addQueries(const Suite& suite, const std::string& label, Query query, uint64_t expected,
                uint64_t failed) {
  addQuery(suite, label, query, expected);
  addQueryOn(suite, label, "debug sections", sharedDebugQueryImage, query, failed);
  if (sampleImage() != nullptr) {
    addQueryOn(
        suite, label, "sample", []() -> const Bytes& { return *sampleImage(); }, query, failed);
  }
}

}  // namespace

void registerQueries(const Suite& suite) {
  if (sampleImage() == nullptr) {
    std::fprintf(stderr, "queries: no sample image in this build; its rows are left out\n");
  }
  addQueries(suite, "_ciGetExeInfo", exeInfo, kKernelImageExeInfo, ~uint64_t{0});
  addQueries(suite, "_ciGetBinaryVersion", binaryVersion, kKernelImageVersion, 0);
}

}  // namespace tovu_bench
