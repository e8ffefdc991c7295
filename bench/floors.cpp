/*
 * Each function here does a fixed piece of reference work for a timed lane. They share no state,
 * and results go through the benchmark library's sinks or back to the caller so that the work
 * stays observable.
 */
#include "floors.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "tovu_elf/debug_tables.h"

namespace tovu_bench {

void allocateAndCopy(const void* bytes, size_t size) {
  void* copy = std::malloc(size);
  if (copy != nullptr) {
    std::memcpy(copy, bytes, size);
  }
  // The pointer escapes and memory counts as read, so the compiler must keep the allocation and
  // the copy.
  benchmark::DoNotOptimize(copy);
  benchmark::ClobberMemory();
  std::free(copy);
}

// The three section sizes may add up to at most image.size(), because the copies read consecutive
// ranges from its start. If one allocation fails nothing is copied, and std::free accepts the null
// pointers.
void allocateKernelBlocks(const Bytes& image, const KernelSectionSizes& sizes) {
  void* copy = std::malloc(image.size());
  void* text = std::malloc(sizes.text);
  void* rodata = std::malloc(sizes.rodata);
  void* local = std::calloc(sizes.data, 1);
  if (copy != nullptr && text != nullptr && rodata != nullptr && local != nullptr) {
    std::memcpy(copy, image.data(), image.size());
    // The sections lie in the image; where exactly does not change the cost.
    std::memcpy(text, image.data(), sizes.text);
    std::memcpy(rodata, image.data() + sizes.text, sizes.rodata);
    std::memcpy(local, image.data() + sizes.text + sizes.rodata, sizes.data);
  }
  benchmark::DoNotOptimize(copy);
  benchmark::DoNotOptimize(text);
  benchmark::DoNotOptimize(rodata);
  benchmark::DoNotOptimize(local);
  benchmark::ClobberMemory();
  std::free(local);
  std::free(rodata);
  std::free(text);
  std::free(copy);
}

size_t buildDebugMaps(const std::vector<DebugKey>& keys) {
  tovu_elf::LatencyInfo latency;
  tovu_elf::InstrInfo instr;
  for (const DebugKey& key : keys) {
    const tovu_elf::InstrLoc at{key.address, key.index};
    // A repeated key would append a second value here, while emplace below would keep the first.
    latency.entries[at].push_back(tovu_elf::LatencyInfoValue{{1, 2, 3, 4, 5}});
    instr.entries.emplace(at, tovu_elf::InstrInfoValue{static_cast<uint8_t>(key.address >> 2)});
  }
  benchmark::DoNotOptimize(latency);
  benchmark::DoNotOptimize(instr);
  return latency.entries.size() + instr.entries.size();
}

// Compiled once here, so that a timed run() pays only for searching.
RegexWidthSearch::RegexWidthSearch() : width_("[1-9]+", std::regex::ECMAScript) {}

uint64_t RegexWidthSearch::run(std::string_view text) const {
  uint64_t sum = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) {
      // The last item ends at the text's end, which puts start past it and stops the loop.
      // "u8p,s32" gives 8 + 32 = 40.
      comma = text.size();
    }
    std::cmatch match;
    if (std::regex_search(text.data() + start, text.data() + comma, match, width_)) {
      uint64_t width = 0;
      for (const char* digit = match[0].first; digit != match[0].second; ++digit) {
        width = width * 10 + static_cast<uint64_t>(*digit - '0');
      }
      sum += width;
    }
    start = comma + 1;
  }
  return sum;
}

}  // namespace tovu_bench
