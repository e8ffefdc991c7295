// What the harnesses assert about the library's answers. A broken promise
// aborts, which libFuzzer (and the replay driver) report as a finding with
// the input that caused it.
#ifndef TOVU_FUZZ_FUZZ_CHECK_H
#define TOVU_FUZZ_FUZZ_CHECK_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)

namespace tovu_fuzz {

// Reads every byte of a block the library handed out, so the sanitizers see
// a block that is shorter than its stated size or already released.
inline void touchBytes(const void* data, uint64_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  uint8_t sum = 0;
  for (uint64_t i = 0; i < size; ++i) {
    sum = static_cast<uint8_t>(sum + bytes[i]);
  }
  volatile uint8_t sink = sum;
  static_cast<void>(sink);
}

}  // namespace tovu_fuzz

#endif  // TOVU_FUZZ_FUZZ_CHECK_H
