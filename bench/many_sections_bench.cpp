// Many sections: loading images of thousands of sections and looking 20
// names up in them, beside libelf opening the same bytes and looking the
// same names up. Lookups are linear scans on both sides, so they are
// compared per section scanned.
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

void registerManySections(const Suite& suite) {
  std::vector<std::string> names;
  for (const uint32_t count : suite.scale.sectionCounts) {
    const std::string name = "many_sections/" + std::to_string(count);
    names.push_back(name);
    suite.add(name, [count](benchmark::State& state) {
      const Bytes image = manySectionsImage(count);
      const Lookups lookups = spreadLookups(count);
      TOVUELF* loaded = tovuELFLoad_ci(image.data(), image.size());
      const LibelfImage opened(image);
      const uint64_t expected = uint64_t{16} * kLookups;
      if (loaded == nullptr || !opened.valid() || lookUpAll(loaded, lookups) != expected ||
          lookUpAll(opened, lookups) != expected) {
        tovuELFFree_ci(loaded);
        state.SkipWithError("the image did not load or a lookup failed");
        return;
      }
      PairedTimer timer;
      timer.lane("load_and_lookups", [&] {
        TOVUELF* elf = tovuELFLoad_ci(image.data(), image.size());
        benchmark::DoNotOptimize(lookUpAll(elf, lookups));
        tovuELFFree_ci(elf);
      });
      timer.lane("lookups", [&] { benchmark::DoNotOptimize(lookUpAll(loaded, lookups)); });
      timer.lane("libelf_open_and_lookups", [&] {
        const LibelfImage elf(image);
        benchmark::DoNotOptimize(lookUpAll(elf, lookups));
      });
      timer.lane("libelf_lookups", [&] { benchmark::DoNotOptimize(lookUpAll(opened, lookups)); });
      timer.run(state);
      tovuELFFree_ci(loaded);
      state.counters["per_section_ns"] = timer.medianNs("load_and_lookups") / count;
      state.counters["libelf_per_section_ns"] = timer.medianNs("libelf_open_and_lookups") / count;
      state.counters["lookup_per_section_ns"] = timer.medianNs("lookups") / lookups.sectionsScanned;
      state.counters["libelf_lookup_per_section_ns"] =
          timer.medianNs("libelf_lookups") / lookups.sectionsScanned;
    });
    suite.summary.add(RatioGoal{"Many sections", std::to_string(count) + " lookup/section", name,
                                "lookup_per_section_ns", "libelf_lookup_per_section_ns", "libelf",
                                Unit::kNanoseconds, 1.0, false});
  }
  suite.summary.add(FlatGoal{"Many sections", "load+20 lookups per section", names,
                             "per_section_ns", Unit::kNanoseconds, 1.3});
}

}  // namespace tovu_bench
