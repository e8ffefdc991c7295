// The goal table printed after the benchmarks: for every row, the figure
// beside its floor or peer, their ratio, the goal and whether it is met.
// Figures are medians over the repetitions of a run.
#ifndef TOVU_BENCH_SUMMARY_H
#define TOVU_BENCH_SUMMARY_H

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tovu_bench {

// kBytes is shown in MiB, kKilobytes in kB of 1000 bytes (as file sizes are).
enum class Unit { kNanoseconds, kBytes, kKilobytes };

// figure / peer at most `limit` (or, with atLeast, peer / figure at least
// `limit`: "this many times faster than the peer"). Both counters come from
// one benchmark, so from the same run; a goal of flatness across sizes is
// one too, with the same work on the smallest size as its peer.
struct RatioGoal {
  std::string row;
  std::string label;
  std::string benchmark;
  std::string figure;  // counter name
  std::string peer;    // counter name
  std::string peerName;
  Unit unit = Unit::kNanoseconds;
  double limit = 1;
  bool atLeast = false;
};

class Summary {
 public:
  void add(RatioGoal goal);
  void record(const std::string& benchmark, const benchmark::UserCounters& counters);
  void recordError(const std::string& benchmark, const std::string& message);

  // Prints the table; returns the number of goals that were not met or not
  // measured.
  int print(std::FILE* out, bool shortRun) const;
  // Whether any benchmark stopped with an error (the library refused its
  // input or gave a wrong answer).
  bool hasErrors() const { return !errors_.empty(); }

 private:
  struct Row {
    std::string row, label, figure, peer, ratio, goal, result;
  };
  std::optional<double> value(const std::string& benchmark, const std::string& counter) const;
  Row evaluate(const RatioGoal& goal) const;

  std::vector<RatioGoal> goals_;
  std::map<std::string, std::map<std::string, std::vector<double>>> samples_;
  std::map<std::string, std::string> errors_;
};

// The console reporter, which also hands every run's counters to a Summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  SummaryReporter(Summary& summary, OutputOptions options)
      : ConsoleReporter(options), summary_(summary) {}
  void ReportRuns(const std::vector<Run>& reports) override;

 private:
  Summary& summary_;
};

}  // namespace tovu_bench

#endif  // TOVU_BENCH_SUMMARY_H
