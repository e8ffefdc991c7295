// Peak resident memory that one operation adds to the process. The
// operation runs in a forked child, whose high-water mark starts at its
// resident size at the fork; the caller's inputs, already resident, are
// therefore not counted, only what the operation itself brings in. Heap
// memory that is free but still resident is released before the operation,
// so that reusing it is counted as well.
#ifndef TOVU_BENCH_MEMORY_PROBE_H
#define TOVU_BENCH_MEMORY_PROBE_H

#include <cstdint>
#include <functional>
#include <optional>

namespace tovu_bench {

// Bytes of the child's peak resident size beyond its resident size before
// `operation`; empty when the child could not be run, failed (`operation`
// returned false) or could not read its memory status.
std::optional<uint64_t> peakBeyondResident(const std::function<bool()>& operation);

}  // namespace tovu_bench

#endif  // TOVU_BENCH_MEMORY_PROBE_H
