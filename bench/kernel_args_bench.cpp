// Kernel arguments: turning kernel-information texts of many items into
// argument descriptors, beside a std::regex search for each item's width.
// The cost is taken per item, so that it can be compared across sizes.
#include <vector>

#include "floors.h"
#include "inputs.h"
#include "paired_timer.h"
#include "suite.h"

namespace tovu_bench {

namespace {

// Creates a kernel from `image` and returns its argument count; 0 when the
// kernel cannot be created.
uint32_t createKernelArguments(const Bytes& image) {
  ciLinkOut* linkOut = nullptr;
  uint32_t count = 0;
  if (_ciCreateKernelWithBinary(image.data(), image.size(), &linkOut) == 1) {
    ciFuncOutInfo info;
    ciGetFuncOutInfo(&info, ciGetBinaryCompileOut(linkOut)->funcList->funcs, 0);
    count = info.argCount;
  }
  ciFreeLinkOut(&linkOut);
  return count;
}

}  // namespace

void registerKernelArguments(const Suite& suite) {
  std::vector<std::string> names;
  for (const uint32_t items : suite.scale.argumentItems) {
    const std::string name = "kernel_arguments/" + std::to_string(items);
    names.push_back(name);
    suite.add(name, [items](benchmark::State& state) {
      const std::string text = kernelInfoText(items);
      // The same kernel with a single argument: what kernel creation costs
      // besides the items.
      const Bytes withItems = kernelImageWithArguments(text);
      const Bytes withOne = kernelImageWithArguments(kernelInfoText(1));
      const RegexWidthSearch regex;
      if (createKernelArguments(withItems) != items || createKernelArguments(withOne) != 1) {
        state.SkipWithError("kernel creation gave the wrong argument count");
        return;
      }
      PairedTimer timer;
      timer.lane("create_with_items",
                 [&] { benchmark::DoNotOptimize(createKernelArguments(withItems)); });
      timer.lane("create_with_one",
                 [&] { benchmark::DoNotOptimize(createKernelArguments(withOne)); });
      timer.lane("regex", [&] { benchmark::DoNotOptimize(regex.run(text)); });
      timer.run(state);
      const double extra = timer.medianNs("create_with_items") - timer.medianNs("create_with_one");
      state.counters["per_item_ns"] = extra / (items - 1);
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
