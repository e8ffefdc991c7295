// Debug sections: loading an image with large ".tovu.dbg.latency" and
// ".tovu.dbg.instr" sections, beside building the same ordered maps directly
// from the same keys.
#include "floors.h"
#include "inputs.h"
#include "paired_timer.h"
#include "suite.h"
#include "tovu_elf/elf_handle.h"

namespace tovu_bench {

void registerDebugSections(const Suite& suite) {
  const uint32_t records = suite.scale.debugRecords;
  const std::string name = "debug_sections/" + std::to_string(records);
  suite.add(name, [records](benchmark::State& state) {
    const std::vector<DebugKey>& keys =
        kept<std::vector<DebugKey>>(records, [](uint32_t n) { return debugKeys(n); });
    const Bytes& image = kept<Bytes>(records, [&](uint32_t) { return debugImage(keys); });
    TOVUELF* probe = tovuELFLoad_ci(image.data(), image.size());
    if (probe == nullptr) {
      state.SkipWithError("tovuELFLoad_ci refused the image");
      return;
    }
    tovuELFFree_ci(probe);
    PairedTimer timer;
    timer.lane("load", [&] {
      TOVUELF* elf = tovuELFLoad_ci(image.data(), image.size());
      benchmark::DoNotOptimize(elf);
      tovuELFFree_ci(elf);
    });
    timer.lane("maps", [&] { benchmark::DoNotOptimize(buildDebugMaps(keys)); });
    timer.run(state);
  });
  suite.summary.add(RatioGoal{"Debug sections", std::to_string(records) + " records each", name,
                              "load_ns", "maps_ns", "std::map", Unit::kNanoseconds, 2.0, false});
}

}  // namespace tovu_bench
