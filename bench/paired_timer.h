// Times a piece of work together with its floors and peers, interleaved in
// one benchmark: each iteration runs every lane once, in an order that
// rotates, so that a slow spell of the machine falls on all of them alike.
// The figures are medians of the per-iteration samples.
#ifndef TOVU_BENCH_PAIRED_TIMER_H
#define TOVU_BENCH_PAIRED_TIMER_H

#include <benchmark/benchmark.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace tovu_bench {

class PairedTimer {
 public:
  // A lane runs `fn` `repeats` times per sample; its figure is the time of
  // one run of `fn`. The first lane added is the work: its sample is the
  // benchmark's iteration time (the benchmark must use manual time).
  PairedTimer& lane(std::string name, std::function<void()> fn, unsigned repeats = 1);

  // Runs the benchmark loop, then reports every lane's median in
  // nanoseconds as the counter "<name>_ns".
  void run(benchmark::State& state);

  // Median time of one run of the lane's function, in nanoseconds.
  double medianNs(const std::string& name) const;

 private:
  struct Lane {
    std::string name;
    std::function<void()> fn;
    unsigned repeats;
    std::vector<double> samplesNs;
  };
  double sample(Lane& lane);

  std::vector<Lane> lanes_;
};

// The median of `values`; 0 when there are none.
double median(std::vector<double> values);

}  // namespace tovu_bench

#endif  // TOVU_BENCH_PAIRED_TIMER_H
