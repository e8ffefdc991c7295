// What every row of the suite registers its benchmarks with, and the
// registration function of each row.
#ifndef TOVU_BENCH_SUITE_H
#define TOVU_BENCH_SUITE_H

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>

#include "scale.h"
#include "summary.h"

namespace tovu_bench {

struct Suite {
  const Scale& scale;
  Summary& summary;

  // Registers a benchmark timed with PairedTimer (manual time), at this
  // run's scale.
  benchmark::internal::Benchmark* add(const std::string& name,
                                      std::function<void(benchmark::State&)> fn) const;
  // Registers a benchmark that runs a single iteration whatever the scale.
  benchmark::internal::Benchmark* addOnce(const std::string& name,
                                          std::function<void(benchmark::State&)> fn) const;
};

// "1MiB", "128MiB" for whole mebibytes, else the byte count.
std::string sizeLabel(uint64_t bytes);

void registerCopyingLoad(const Suite& suite);
void registerQueries(const Suite& suite);
void registerKernelCreation(const Suite& suite);
void registerManySections(const Suite& suite);
void registerKernelArguments(const Suite& suite);
void registerDebugSections(const Suite& suite);
void registerSerialization(const Suite& suite);
void registerMemory(const Suite& suite);
void registerRepeatedHeaders(const Suite& suite);
void registerLibrarySize(const Suite& suite);
void registerToolCheck(const Suite& suite);
void registerToolDiff(const Suite& suite);

}  // namespace tovu_bench

#endif  // TOVU_BENCH_SUITE_H
