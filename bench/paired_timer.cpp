/*
 * Lanes are added first, then run() drives the benchmark loop, and each pass appends one per-call
 * time to every lane's samples. Medians are computed from those samples on request, so medianNs()
 * gives 0 for a lane until run() has filled it.
 */
#include "paired_timer.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <utility>

namespace tovu_bench {

double median(std::vector<double> values) {
  if (values.empty()) {
    return 0;
  }
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  if (values.size() % 2 == 1) {
    return *middle;
  }
  // For an even count, nth_element leaves the upper middle in place with nothing larger before it,
  // so the lower middle is the largest of that front part: {4, 1, 3, 2} gives 3 and 2, hence 2.5.
  const double upper = *middle;
  const double lower = *std::max_element(values.begin(), middle);
  return (lower + upper) / 2;
}

PairedTimer& PairedTimer::lane(std::string name, std::function<void()> fn, unsigned repeats) {
  lanes_.push_back(Lane{std::move(name), std::move(fn), std::max(repeats, 1U), {}});
  return *this;
}

double PairedTimer::sample(Lane& lane) {
  const auto start = std::chrono::steady_clock::now();
  for (unsigned i = 0; i < lane.repeats; ++i) {
    lane.fn();
  }
  const auto stop = std::chrono::steady_clock::now();
  const double ns = std::chrono::duration<double, std::nano>(stop - start).count();
  lane.samplesNs.push_back(ns / lane.repeats);
  // The whole batch's time, not the per-call figure stored above.
  return ns;
}

void PairedTimer::run(benchmark::State& state) {
  if (lanes_.empty()) {
    state.SkipWithError("no work to time");
    return;
  }
  size_t first = 0;
  for (auto _ : state) {
    double workNs = 0;
    for (size_t k = 0; k < lanes_.size(); ++k) {
      // Three lanes run as 0 1 2, then 1 2 0, then 2 0 1.
      const size_t index = (first + k) % lanes_.size();
      const double ns = sample(lanes_[index]);
      if (index == 0) {
        workNs = ns;
      }
    }
    state.SetIterationTime(workNs * 1e-9);
    first = (first + 1) % lanes_.size();
  }
  for (const Lane& lane : lanes_) {
    state.counters[lane.name + "_ns"] = median(lane.samplesNs);
  }
}

double PairedTimer::medianNs(const std::string& name) const {
  for (const Lane& lane : lanes_) {
    if (lane.name == name) {
      return median(lane.samplesNs);
    }
  }
  throw std::invalid_argument("no lane named " + name);
}

}  // namespace tovu_bench
