// Debug sections: loading an image with large ".tovu.dbg.latency" and
// ".tovu.dbg.instr" sections, beside building the same ordered maps directly
// from the same keys.
#include "floors.h"
#include "image_load.h"
#include "inputs.h"
#include "paired_timer.h"
#include "suite.h"

namespace tovu_bench {

void registerDebugSections(const Suite& suite) {
  const uint32_t records = suite.scale.debugRecords;
  const std::string name = "debug_sections/" + std::to_string(records);
  suite.add(name, [records](benchmark::State& state) {
    const std::vector<DebugKey>& keys =
        kept<std::vector<DebugKey>>(records, [](uint32_t n) { return debugKeys(n); });
    const Bytes& image = kept<Bytes>(records, [&](uint32_t) { return debugImage(keys); });
    if (!copyingLoadAccepts(state, image)) {
      return;
    }
    PairedTimer timer;
    timer.lane("load", [&] { copyingLoadAndFree(image); });
    timer.lane("maps", [&] { benchmark::DoNotOptimize(buildDebugMaps(keys)); });
    timer.run(state);
  });
  suite.summary.add(RatioGoal{"Debug sections", std::to_string(records) + " records each", name,
                              "load_ns", "maps_ns", "std::map", Unit::kNanoseconds, 2.0, false});
}

}  // namespace tovu_bench
