#include "floors.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <tuple>

namespace tovu_bench {

namespace {

// Same layout and order as the library's instruction location: address,
// then sub-position.
struct Location {
  uint32_t address;
  uint8_t index;
  bool operator<(const Location& other) const {
    return std::tie(address, index) < std::tie(other.address, other.index);
  }
};
struct Latency {
  std::array<uint8_t, 5> values;
};
struct InstrKind {
  uint8_t kind;
};

}  // namespace

void allocateAndCopy(const void* bytes, size_t size) {
  void* copy = std::malloc(size);
  if (copy != nullptr) {
    std::memcpy(copy, bytes, size);
  }
  benchmark::DoNotOptimize(copy);
  benchmark::ClobberMemory();
  std::free(copy);
}

size_t buildDebugMaps(const std::vector<DebugKey>& keys) {
  std::map<Location, std::vector<Latency>> latency;
  std::map<Location, InstrKind> instr;
  for (const DebugKey& key : keys) {
    const Location at{key.address, key.index};
    auto& records = latency[at];
    records.push_back(Latency{{1, 2, 3, 4, 5}});
    instr.emplace(at, InstrKind{static_cast<uint8_t>(key.address >> 2)});
  }
  benchmark::DoNotOptimize(latency);
  benchmark::DoNotOptimize(instr);
  return latency.size() + instr.size();
}

RegexWidthSearch::RegexWidthSearch() : width_("[1-9]+", std::regex::ECMAScript) {}

uint64_t RegexWidthSearch::run(std::string_view text) const {
  uint64_t sum = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) {
      comma = text.size();
    }
    std::cmatch match;
    if (std::regex_search(text.data() + start, text.data() + comma, match, width_)) {
      sum += static_cast<uint64_t>(std::stoul(match.str()));
    }
    start = comma + 1;
  }
  return sum;
}

}  // namespace tovu_bench
