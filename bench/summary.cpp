/*
 * Collects benchmark counters and judges them against ratio goals. SummaryReporter passes the
 * counters or the error of each single run to a Summary as the library reports it; print then
 * evaluates the goals over what is stored, so it belongs after the last run. Goals and samples
 * meet only through the benchmark's function name and the counter name, and a name that matches
 * nothing ends as a row marked "not run".
 */
#include "summary.h"

#include <algorithm>
#include <utility>

#include "paired_timer.h"

namespace tovu_bench {

namespace {

std::string format(double value, const char* pattern) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

std::string withUnit(double value, Unit unit) {
  if (unit == Unit::kBytes) {
    return format(value / (1024.0 * 1024.0), "%.1f MiB");
  }
  if (unit == Unit::kKilobytes) {
    return format(value / 1e3, "%.1f kB");
  }
  if (value >= 1e6) {
    return format(value / 1e6, "%.2f ms");
  }
  if (value >= 1e3) {
    return format(value / 1e3, "%.2f us");
  }
  return format(value, "%.2f ns");
}

std::string limitText(double limit, bool atLeast) {
  return (atLeast ? ">= " : "<= ") + format(limit, "%g") + "x";
}

}  // namespace

void Summary::add(RatioGoal goal) { goals_.push_back(std::move(goal)); }

void Summary::record(const std::string& benchmark, const benchmark::UserCounters& counters) {
  for (const auto& [name, counter] : counters) {
    samples_[benchmark][name].push_back(counter.value);
  }
}

void Summary::recordError(const std::string& benchmark, const std::string& message) {
  errors_[benchmark] = message;
}

// One error hides every sample of its benchmark, even those from repetitions that succeeded, so a
// partly failed benchmark cannot pass a goal.
std::optional<double> Summary::value(const std::string& benchmark,
                                     const std::string& counter) const {
  const auto found = samples_.find(benchmark);
  if (found == samples_.end() || errors_.count(benchmark) != 0) {
    return std::nullopt;
  }
  const auto values = found->second.find(counter);
  if (values == found->second.end() || values->second.empty()) {
    return std::nullopt;
  }
  return median(values->second);
}

Summary::Row Summary::evaluate(const RatioGoal& goal) const {
  Row row{goal.row, goal.label, "-", goal.peerName, "-", limitText(goal.limit, goal.atLeast), ""};
  const auto figure = value(goal.benchmark, goal.figure);
  const auto peer = value(goal.benchmark, goal.peer);
  // A zero or negative median counts as not measured, which also keeps the division below away
  // from zero.
  if (!figure || !peer || *figure <= 0 || *peer <= 0) {
    const auto error = errors_.find(goal.benchmark);
    row.result = error != errors_.end() ? "ERROR: " + error->second : "not run";
    return row;
  }
  // With atLeast, figure 50 and peer 200 give 4.00x, enough for a limit of 3. Otherwise figure 110
  // and peer 100 give 1.10x, too much for a limit of 1.
  const double ratio = goal.atLeast ? *peer / *figure : *figure / *peer;
  row.figure = withUnit(*figure, goal.unit);
  row.peer = goal.peerName + " " + withUnit(*peer, goal.unit);
  row.ratio = format(ratio, "%.2fx");
  // The unrounded ratio is compared, so 1.004 against an upper limit of 1 prints as 1.00x and
  // still misses.
  row.result = (goal.atLeast ? ratio >= goal.limit : ratio <= goal.limit) ? "PASS" : "MISS";
  return row;
}

int Summary::print(std::FILE* out, bool shortRun) const {
  std::vector<Row> rows;
  rows.push_back(Row{"Row", "Case", "Figure", "Floor or peer", "Ratio", "Goal", "Result"});
  for (const RatioGoal& goal : goals_) {
    rows.push_back(evaluate(goal));
  }
  size_t widths[6] = {};
  for (const Row& row : rows) {
    const std::string* cells[6] = {&row.row,  &row.label, &row.figure,
                                   &row.peer, &row.ratio, &row.goal};
    for (size_t i = 0; i < 6; ++i) {
      widths[i] = std::max(widths[i], cells[i]->size());
    }
  }
  std::fprintf(out, "\nGoals%s\n",
               shortRun ? " (short run: reduced sizes, the speed is not judged)" : "");
  int unmet = 0;
  for (size_t r = 0; r < rows.size(); ++r) {
    const Row& row = rows[r];
    const std::string* cells[6] = {&row.row,  &row.label, &row.figure,
                                   &row.peer, &row.ratio, &row.goal};
    for (size_t i = 0; i < 6; ++i) {
      std::fprintf(out, "%-*s  ", static_cast<int>(widths[i]), cells[i]->c_str());
    }
    std::fprintf(out, "%s\n", row.result.c_str());
    // Row 0 is the heading. Errors and rows not run count as unmet too, and shortRun does not
    // lower the count.
    if (r != 0 && row.result != "PASS") {
      ++unmet;
    }
  }
  return unmet;
}

void SummaryReporter::ReportRuns(const std::vector<Run>& reports) {
  for (const Run& run : reports) {
    // Aggregates such as the mean are skipped, as they would enter the median like further
    // repetitions.
    if (run.run_type != Run::RT_Iteration) {
      continue;
    }
    if (run.error_occurred) {
      summary_.recordError(run.run_name.function_name, run.error_message);
    } else {
      summary_.record(run.run_name.function_name, run.counters);
    }
  }
  ConsoleReporter::ReportRuns(reports);
}

}  // namespace tovu_bench
