// The floors the library's figures are held against: the least work that
// anything doing the same job must do, measured in the same process.
#ifndef TOVU_BENCH_FLOORS_H
#define TOVU_BENCH_FLOORS_H

#include <cstddef>
#include <cstdint>
#include <regex>
#include <string_view>
#include <vector>

#include "inputs.h"

namespace tovu_bench {

// Allocates a buffer, copies `size` bytes into it and releases it: the
// least that a load which must own its copy can cost, new pages included.
void allocateAndCopy(const void* bytes, size_t size);

// The blocks kernel creation must make, each allocated, filled and
// released: the image copy, the instruction buffer, the constant pool and
// the zero-filled local block, with the sizes of kernelImage(). Against this
// floor the ratio is the library's own cost, whatever the allocator's
// thresholds make each fresh block cost.
void allocateKernelBlocks(const Bytes& image, const KernelSectionSizes& sizes);

// Builds the two tables that the debug sections of debugImage() decode into
// (the image object's own map types), directly from their keys, and destroys them. Returns the
// number of entries, so that nothing is optimised away.
size_t buildDebugMaps(const std::vector<DebugKey>& keys);

// A std::regex search for the width of every item of a kernel-information
// text: the width rule written in the obvious way. Returns the sum of the
// widths found.
class RegexWidthSearch {
 public:
  RegexWidthSearch();
  uint64_t run(std::string_view text) const;

 private:
  std::regex width_;
};

}  // namespace tovu_bench

#endif  // TOVU_BENCH_FLOORS_H
