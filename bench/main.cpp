// The benchmark suite. Every benchmark times the library beside its floor
// or peer in the same run; the table at the end gives their ratios against
// the goals.
//   tovu_bench [--short] [--fixed-thresholds] [Google Benchmark flags]
// --short runs every benchmark briefly over reduced inputs, in seconds,
// to show that the suite works; it does not judge the speed.
// By default the allocator runs as a host has it, with its own adaptive
// thresholds, so the figures are what a host gets. --fixed-thresholds fixes
// them at the steady state that the adaptive rule reaches in a host that
// keeps creating kernels: blocks up to 32 MiB are served from the heap and
// reused warm, larger ones come fresh from the system. Then a floor no
// longer moves with the work that ran just before it, which makes the
// library's own cost easier to see; it is not what a host sees on its first
// calls.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "inputs.h"
#include "suite.h"

namespace tovu_bench {

namespace {
// The ceiling of glibc's adaptive mmap threshold on 64-bit hosts.
constexpr int kHeapBlockLimit = 32 * 1024 * 1024;
}  // namespace

benchmark::internal::Benchmark* Suite::add(const std::string& name,
                                           std::function<void(benchmark::State&)> fn) const {
  benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(
      name.c_str(), [fn = std::move(fn)](benchmark::State& state) { fn(state); });
  b->UseManualTime()->Unit(benchmark::kMicrosecond);
  if (scale.minTime > 0) {
    b->MinTime(scale.minTime);
  }
  return b;
}

benchmark::internal::Benchmark* Suite::addOnce(const std::string& name,
                                               std::function<void(benchmark::State&)> fn) const {
  benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(
      name.c_str(), [fn = std::move(fn)](benchmark::State& state) { fn(state); });
  return b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
}

std::string sizeLabel(uint64_t bytes) {
  if (bytes % kMiB == 0) {
    return std::to_string(bytes / kMiB) + "MiB";
  }
  return std::to_string(bytes) + "B";
}

}  // namespace tovu_bench

int main(int argc, char** argv) {
  bool shortRun = false;
  bool fixedThresholds = false;
  // The reporter is ours, so the colour flag is read here: colour only on a
  // terminal, and never when it is turned off.
  bool color = isatty(STDOUT_FILENO) != 0;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (i > 0 && std::strcmp(argv[i], "--short") == 0) {
      shortRun = true;
      continue;
    }
    if (i > 0 && std::strcmp(argv[i], "--fixed-thresholds") == 0) {
      fixedThresholds = true;
      continue;
    }
    if (i > 0 && std::strncmp(argv[i], "--benchmark_color=", 18) == 0) {
      const char* value = argv[i] + 18;
      color = std::strcmp(value, "true") == 0 || std::strcmp(value, "yes") == 0 ||
              (std::strcmp(value, "auto") == 0 && color);
    }
    args.push_back(argv[i]);
  }
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  if (fixedThresholds) {
    mallopt(M_MMAP_THRESHOLD, tovu_bench::kHeapBlockLimit);
    mallopt(M_TRIM_THRESHOLD, 2 * tovu_bench::kHeapBlockLimit);
  }

  const tovu_bench::Scale scale = shortRun ? tovu_bench::shortScale() : tovu_bench::fullScale();
  tovu_bench::Summary summary;
  const tovu_bench::Suite suite{scale, summary};
  tovu_bench::registerCopyingLoad(suite);
  tovu_bench::registerQueries(suite);
  tovu_bench::registerKernelCreation(suite);
  tovu_bench::registerManySections(suite);
  tovu_bench::registerKernelArguments(suite);
  tovu_bench::registerDebugSections(suite);
  tovu_bench::registerSerialization(suite);
  tovu_bench::registerMemory(suite);
  tovu_bench::registerRepeatedHeaders(suite);
  tovu_bench::registerLibrarySize(suite);
  tovu_bench::registerToolCheck(suite);
  tovu_bench::registerToolDiff(suite);

  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
    return 2;
  }
  tovu_bench::SummaryReporter reporter(summary, color ? benchmark::ConsoleReporter::OO_ColorTabular
                                                      : benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::fflush(stdout);
  std::printf("\nAllocator: %s\n", fixedThresholds ? "thresholds fixed (--fixed-thresholds)"
                                                   : "as a host has it (adaptive thresholds)");
  summary.print(stdout, shortRun);
  return summary.hasErrors() ? 1 : 0;
}
