// Compiled to an object file only: a real, compiler-made ELF image with
// text, read-only data, data, zero-initialised data and debug sections.
#include <cstdint>

namespace tovu_sample {

extern const char kGreeting[] = "device image sample";
uint32_t counter = 7;
uint32_t zeroed[64];

uint32_t next(uint32_t step) {
  counter += step;
  zeroed[counter % 64] = counter;
  return counter + static_cast<uint32_t>(kGreeting[counter % sizeof kGreeting]);
}

}  // namespace tovu_sample
