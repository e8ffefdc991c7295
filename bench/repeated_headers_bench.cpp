// A section table that cannot be amplified: the 64-byte image whose 65,535
// section entries all read the same header. Its copying load is held
// against a budget of 1 ms; its memory is a row of the memory benchmark.
#include <optional>

#include "image_load.h"
#include "inputs.h"
#include "paired_timer.h"
#include "suite.h"
#include "tovu_elf/elf.h"

namespace tovu_bench {

namespace {

constexpr double kBudgetNs = 1e6;

// The load must see every entry the header claims, or it is not this case.
bool seesEveryEntry(const Bytes& image) {
  const std::optional<tovu_elf::ELF> elf = tovu_elf::ELF::load(tovu_elf::ByteSpan(image));
  return elf && elf->reader->sectionCount() == kRepeatedHeaders;
}

}  // namespace

void registerRepeatedHeaders(const Suite& suite) {
  const std::string name = "repeated_headers/" + std::to_string(kRepeatedHeaders);
  suite.add(name, [](benchmark::State& state) {
    const Bytes& image = kept<Bytes>(0, [](int) { return repeatedHeadersImage(); });
    if (!copyingLoadAccepts(state, image)) {
      return;
    }
    if (!seesEveryEntry(image)) {
      state.SkipWithError("the load did not see every section entry");
      return;
    }
    PairedTimer timer;
    timer.lane("load", [&] { copyingLoadAndFree(image); });
    timer.run(state);
    state.counters["budget_ns"] = kBudgetNs;
  });
  suite.summary.add(RatioGoal{"Section table", "65535 entries of one header, load", name, "load_ns",
                              "budget_ns", "budget", Unit::kNanoseconds, 1.0, false});
}

}  // namespace tovu_bench
