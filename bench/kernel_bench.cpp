// Kernel creation: _ciCreateKernelWithBinary and ciFreeLinkOut of kernel
// images whose ".text", ".rodata" and ".data" cover most bytes, beside
// allocating and copying the image once, and beside making the same blocks
// that kernel creation makes (the image copy and the three section copies),
// which shows the library's own cost whatever fresh blocks cost.
#include "floors.h"
#include "inputs.h"
#include "paired_timer.h"
#include "suite.h"

namespace tovu_bench {

namespace {

bool createAndFree(const Bytes& image) {
  ciLinkOut* linkOut = nullptr;
  const int32_t created = _ciCreateKernelWithBinary(image.data(), image.size(), &linkOut);
  benchmark::DoNotOptimize(linkOut);
  ciFreeLinkOut(&linkOut);
  return created == 1;
}

}  // namespace

void registerKernelCreation(const Suite& suite) {
  for (const uint64_t size : suite.scale.imageSizes) {
    const std::string name = "kernel_creation/" + sizeLabel(size);
    suite.add(name, [size](benchmark::State& state) {
      const Bytes& image = sharedKernelImage(size);
      if (!createAndFree(image)) {
        state.SkipWithError("_ciCreateKernelWithBinary refused the image");
        return;
      }
      PairedTimer timer;
      timer.lane("create", [&] { createAndFree(image); });
      timer.lane("alloc_copy", [&] { allocateAndCopy(image.data(), image.size()); });
      const KernelSectionSizes sizes = kernelSectionSizes(size);
      timer.lane("blocks", [&] { allocateKernelBlocks(image, sizes); });
      timer.run(state);
      state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(image.size()));
    });
    suite.summary.add(RatioGoal{"Kernel creation", sizeLabel(size), name, "create_ns",
                                "alloc_copy_ns", "alloc+copy", Unit::kNanoseconds, 2.5, false});
    suite.summary.add(RatioGoal{"Kernel creation", sizeLabel(size) + " vs its blocks", name,
                                "create_ns", "blocks_ns", "4 blocks", Unit::kNanoseconds, 1.5,
                                false});
  }
}

}  // namespace tovu_bench
