// Peak resident memory that one operation adds to the process. The
// operation runs in a forked child: heap memory that is free but still
// resident is handed back first (so that reusing it counts), then the
// child's high-water mark is reset to its resident size, which holds the
// caller's inputs. What the peak rises above that is what the operation
// itself brought in.
#ifndef TOVU_BENCH_MEMORY_PROBE_H
#define TOVU_BENCH_MEMORY_PROBE_H

#include <cstdint>
#include <functional>
#include <optional>

namespace tovu_bench {

// Bytes of the child's peak resident size beyond its resident size before
// `operation`; empty when the child could not be run, failed (`operation`
// returned false) or could not read its memory status. `warmUp`, when
// given, runs in the child first: a child maps the pages of code it runs
// only as it first runs them, some hundreds of KiB that a small figure
// should not count.
std::optional<uint64_t> peakBeyondResident(const std::function<bool()>& operation,
                                           const std::function<bool()>& warmUp = {});

}  // namespace tovu_bench

#endif  // TOVU_BENCH_MEMORY_PROBE_H
