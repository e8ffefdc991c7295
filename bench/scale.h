// The input sizes of one run. The full scale is the one the goals are set
// for; the short scale only shows that every benchmark runs, in seconds.
#ifndef TOVU_BENCH_SCALE_H
#define TOVU_BENCH_SCALE_H

#include <cstdint>
#include <vector>

namespace tovu_bench {

constexpr uint64_t kMiB = uint64_t{1} << 20;

struct Scale {
  bool isShort = false;
  std::vector<uint64_t> imageSizes;     // copying load, queries, kernel creation
  std::vector<uint32_t> sectionCounts;  // many sections
  std::vector<uint32_t> argumentItems;  // kernel arguments
  uint32_t debugRecords = 0;            // of each of the two debug sections
  uint32_t descriptors = 0;             // serialization
  uint64_t memoryImageSize = 0;         // peak resident memory
  double minTime = 0;                   // seconds per benchmark; 0 keeps the library's default
};

inline Scale fullScale() {
  Scale s;
  s.imageSizes = {1 * kMiB, 16 * kMiB, 128 * kMiB};
  s.sectionCounts = {1000, 10000, 60000};
  s.argumentItems = {1000, 1000000};
  s.debugRecords = 1000000;
  s.descriptors = 1000000;
  s.memoryImageSize = 128 * kMiB;
  return s;
}

inline Scale shortScale() {
  Scale s;
  s.isShort = true;
  s.imageSizes = {1 * kMiB, 2 * kMiB, 4 * kMiB};
  s.sectionCounts = {1000, 2000, 4000};
  s.argumentItems = {1000, 10000};
  s.debugRecords = 10000;
  s.descriptors = 10000;
  s.memoryImageSize = 4 * kMiB;
  s.minTime = 0.01;
  return s;
}

}  // namespace tovu_bench

#endif  // TOVU_BENCH_SCALE_H
