// Kernel arguments: turning kernel-information texts of many items into
// argument descriptors, as kernel creation does, beside a std::regex search
// for each item's width. The cost is taken per item, so that it can be
// compared across sizes.
#include <vector>

#include "floors.h"
#include "inputs.h"
#include "kernel/kernel_info.h"
#include "paired_timer.h"
#include "suite.h"

namespace tovu_bench {

void registerKernelArguments(const Suite& suite) {
  std::vector<std::string> names;
  for (const uint32_t items : suite.scale.argumentItems) {
    const std::string name = "kernel_arguments/" + std::to_string(items);
    names.push_back(name);
    suite.add(name, [items](benchmark::State& state) {
      const std::string text = kernelInfoText(items);
      const RegexWidthSearch regex;
      if (tovu_kernel::countKernelArgs(text) != items) {
        state.SkipWithError("the text does not give one argument per item");
        return;
      }
      // The descriptor array is kernel creation's to allocate; only the
      // reading of the text is timed.
      std::vector<uint64_t> descriptors(items);
      PairedTimer timer;
      timer.lane("descriptors", [&] {
        const uint64_t count = tovu_kernel::countKernelArgs(text);
        tovu_kernel::describeKernelArgs(text, descriptors.data());
        benchmark::DoNotOptimize(count);
        benchmark::ClobberMemory();
      });
      timer.lane("regex", [&] { benchmark::DoNotOptimize(regex.run(text)); });
      timer.run(state);
      state.counters["per_item_ns"] = timer.medianNs("descriptors") / items;
      state.counters["regex_per_item_ns"] = timer.medianNs("regex") / items;
    });
    suite.summary.add(RatioGoal{"Kernel arguments", std::to_string(items) + " items", name,
                                "per_item_ns", "regex_per_item_ns", "std::regex",
                                Unit::kNanoseconds, 10.0, true});
  }
  suite.summary.add(
      FlatGoal{"Kernel arguments", "per item flat", names, "per_item_ns", Unit::kNanoseconds, 1.3});
}

}  // namespace tovu_bench
