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

namespace {

void describe(const std::string& text, std::vector<uint64_t>& descriptors) {
  const uint64_t count = tovu_kernel::countKernelArgs(text);
  tovu_kernel::describeKernelArgs(text, descriptors.data());
  benchmark::DoNotOptimize(count);
  benchmark::ClobberMemory();
}

}  // namespace

// Each size is timed beside the regex search over the same text and beside
// the smallest text, so that the cost per item is compared across sizes
// within one run.
void registerKernelArguments(const Suite& suite) {
  const uint32_t smallest = suite.scale.argumentItems.front();
  for (const uint32_t items : suite.scale.argumentItems) {
    const std::string name = "kernel_arguments/" + std::to_string(items);
    suite.add(name, [items, smallest](benchmark::State& state) {
      const std::string& text = sharedKernelInfoText(items);
      const std::string& smallText = sharedKernelInfoText(smallest);
      const RegexWidthSearch regex;
      if (tovu_kernel::countKernelArgs(text) != items) {
        state.SkipWithError("the text does not give one argument per item");
        return;
      }
      // The descriptor arrays are kernel creation's to allocate; only the
      // reading of the text is timed.
      std::vector<uint64_t> descriptors(items);
      std::vector<uint64_t> smallDescriptors(smallest);
      PairedTimer timer;
      timer.lane("descriptors", [&] { describe(text, descriptors); });
      timer.lane("regex", [&] { benchmark::DoNotOptimize(regex.run(text)); });
      if (items != smallest) {
        timer.lane("smallest_descriptors", [&] { describe(smallText, smallDescriptors); });
      }
      timer.run(state);
      state.counters["per_item_ns"] = timer.medianNs("descriptors") / items;
      state.counters["regex_per_item_ns"] = timer.medianNs("regex") / items;
      if (items != smallest) {
        state.counters["smallest_per_item_ns"] = timer.medianNs("smallest_descriptors") / smallest;
      }
    });
    suite.summary.add(RatioGoal{"Kernel arguments", std::to_string(items) + " items", name,
                                "per_item_ns", "regex_per_item_ns", "std::regex",
                                Unit::kNanoseconds, 10.0, true});
    if (items != smallest) {
      suite.summary.add(RatioGoal{"Kernel arguments", std::to_string(items) + " items per item",
                                  name, "per_item_ns", "smallest_per_item_ns",
                                  std::to_string(smallest), Unit::kNanoseconds, 1.3, false});
    }
  }
}

}  // namespace tovu_bench
