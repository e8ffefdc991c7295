// Many sections: loading images of thousands of sections and looking 20
// names up in them, beside libelf opening the same bytes and looking the
// same names up. Lookups are linear scans on both sides, so they are
// compared per section scanned.
#include <string>
#include <vector>

#include "inputs.h"
#include "libelf_peer.h"
#include "paired_timer.h"
#include "suite.h"
#include "tovu_elf/elf_handle.h"

namespace tovu_bench {

namespace {

constexpr uint32_t kLookups = 20;

struct Lookups {
  std::vector<std::string> names;
  double sectionsScanned = 0;  // over all the lookups, first section counted as 1
};

// Names spread evenly over the table, the last section included.
Lookups spreadLookups(uint32_t count) {
  Lookups lookups;
  for (uint32_t k = 1; k <= kLookups; ++k) {
    const uint32_t index = static_cast<uint32_t>(uint64_t{count} * k / kLookups) - 1;
    lookups.names.push_back(manySectionName(index));
    // The null section comes first in the table.
    lookups.sectionsScanned += index + 2;
  }
  return lookups;
}

uint64_t lookUpAll(TOVUELF* elf, const Lookups& lookups) {
  uint64_t total = 0;
  for (const std::string& name : lookups.names) {
    total += tovuELFGetSection_ci(elf, name.c_str()).size;
  }
  return total;
}

uint64_t lookUpAll(const LibelfImage& elf, const Lookups& lookups) {
  uint64_t total = 0;
  for (const std::string& name : lookups.names) {
    total += elf.sectionSize(name.c_str());
  }
  return total;
}

}  // namespace

uint64_t loadAndLookUp(const Bytes& image, const Lookups& lookups) {
  TOVUELF* elf = tovuELFLoad_ci(image.data(), image.size());
  const uint64_t total = lookUpAll(elf, lookups);
  tovuELFFree_ci(elf);
  return total;
}

// Each count is timed beside libelf on the same bytes and beside the same
// work on the smallest count, so that the cost per section is compared
// across counts within one run.
void registerManySections(const Suite& suite) {
  const uint32_t smallest = suite.scale.sectionCounts.front();
  for (const uint32_t count : suite.scale.sectionCounts) {
    const std::string name = "many_sections/" + std::to_string(count);
    suite.add(name, [count, smallest](benchmark::State& state) {
      const Bytes& image = sharedManySectionsImage(count);
      const Bytes& small = sharedManySectionsImage(smallest);
      const Lookups lookups = spreadLookups(count);
      const Lookups smallLookups = spreadLookups(smallest);
      TOVUELF* loaded = tovuELFLoad_ci(image.data(), image.size());
      const LibelfImage opened(image);
      const uint64_t expected = uint64_t{16} * kLookups;
      if (loaded == nullptr || !opened.valid() || lookUpAll(loaded, lookups) != expected ||
          lookUpAll(opened, lookups) != expected ||
          loadAndLookUp(small, smallLookups) != expected) {
        tovuELFFree_ci(loaded);
        state.SkipWithError("the image did not load or a lookup failed");
        return;
      }
      PairedTimer timer;
      timer.lane("load_and_lookups",
                 [&] { benchmark::DoNotOptimize(loadAndLookUp(image, lookups)); });
      timer.lane("lookups", [&] { benchmark::DoNotOptimize(lookUpAll(loaded, lookups)); });
      timer.lane("libelf_open_and_lookups", [&] {
        const LibelfImage elf(image);
        benchmark::DoNotOptimize(lookUpAll(elf, lookups));
      });
      timer.lane("libelf_lookups", [&] { benchmark::DoNotOptimize(lookUpAll(opened, lookups)); });
      if (count != smallest) {
        timer.lane("smallest_load_and_lookups",
                   [&] { benchmark::DoNotOptimize(loadAndLookUp(small, smallLookups)); });
      }
      timer.run(state);
      tovuELFFree_ci(loaded);
      state.counters["per_section_ns"] = timer.medianNs("load_and_lookups") / count;
      state.counters["libelf_per_section_ns"] = timer.medianNs("libelf_open_and_lookups") / count;
      state.counters["lookup_per_section_ns"] = timer.medianNs("lookups") / lookups.sectionsScanned;
      state.counters["libelf_lookup_per_section_ns"] =
          timer.medianNs("libelf_lookups") / lookups.sectionsScanned;
      if (count != smallest) {
        state.counters["smallest_per_section_ns"] =
            timer.medianNs("smallest_load_and_lookups") / smallest;
      }
    });
    const std::string label = std::to_string(count) + " sections";
    suite.summary.add(RatioGoal{"Many sections", label + ", a lookup per section", name,
                                "lookup_per_section_ns", "libelf_lookup_per_section_ns", "libelf",
                                Unit::kNanoseconds, 1.0, false});
    if (count != smallest) {
      suite.summary.add(RatioGoal{"Many sections", label + ", load+20 lookups per section", name,
                                  "per_section_ns", "smallest_per_section_ns",
                                  std::to_string(smallest), Unit::kNanoseconds, 1.3, false});
    }
  }
}

}  // namespace tovu_bench
