// The copying load as the load benchmarks time it.
#ifndef TOVU_BENCH_IMAGE_LOAD_H
#define TOVU_BENCH_IMAGE_LOAD_H

#include <benchmark/benchmark.h>

#include "inputs.h"

namespace tovu_bench {

// True when the copying load accepts `image`; otherwise the benchmark is
// marked as failed, so a broken input never passes for a fast load.
bool copyingLoadAccepts(benchmark::State& state, const Bytes& image);

// One copying load of `image` and the release of its handle.
void copyingLoadAndFree(const Bytes& image);

}  // namespace tovu_bench

#endif  // TOVU_BENCH_IMAGE_LOAD_H
