/*
 * Loads an image through the library's handle functions and frees it again, either as a check
 * before timing or as the timed work itself.
 */
#include "image_load.h"

#include "tovu_elf/elf_handle.h"

namespace tovu_bench {

bool copyingLoadAccepts(benchmark::State& state, const Bytes& image) {
  TOVUELF* probe = tovuELFLoad_ci(image.data(), image.size());
  if (probe == nullptr) {
    state.SkipWithError("tovuELFLoad_ci refused the image");
    return false;
  }
  tovuELFFree_ci(probe);
  return true;
}

void copyingLoadAndFree(const Bytes& image) {
  TOVUELF* elf = tovuELFLoad_ci(image.data(), image.size());
  benchmark::DoNotOptimize(elf);
  tovuELFFree_ci(elf);
}

}  // namespace tovu_bench
