// Copying load: tovuELFLoad_ci and tovuELFFree_ci of kernel images whose
// sections cover the image, beside allocating and copying the image once.
#include "floors.h"
#include "image_load.h"
#include "inputs.h"
#include "paired_timer.h"
#include "suite.h"
#include "tovu_elf/elf_handle.h"

namespace tovu_bench {

void registerCopyingLoad(const Suite& suite) {
  for (const uint64_t size : suite.scale.imageSizes) {
    const std::string name = "copying_load/" + sizeLabel(size);
    suite.add(name, [size](benchmark::State& state) {
      const Bytes& image = sharedKernelImage(size);
      if (!copyingLoadAccepts(state, image)) {
        return;
      }
      PairedTimer timer;
      timer.lane("load", [&] { copyingLoadAndFree(image); });
      timer.lane("alloc_copy", [&] { allocateAndCopy(image.data(), image.size()); });
      timer.run(state);
      state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(image.size()));
    });
    suite.summary.add(RatioGoal{"Copying load", sizeLabel(size), name, "load_ns", "alloc_copy_ns",
                                "alloc+copy", Unit::kNanoseconds, 1.2, false});
  }
}

}  // namespace tovu_bench
