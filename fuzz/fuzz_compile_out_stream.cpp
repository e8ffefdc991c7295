// Restoring a compile-out list from arbitrary stream bytes, reading the
// restored list through the accessors and releasing it. A restored list that
// can be written is saved again, and restoring that gives the same list.
#include <cstddef>
#include <cstdint>
#include <limits>

#include "compile_out_walk.h"
#include "fuzz_check.h"
#include "tovu_ci_compiler.h"

namespace {

constexpr uint64_t kRestoredValue = 0x0123456789ABCDEF;

void checkSavedAgain(ciCompileOutList* list, const tovu_fuzz::ListContent& content) {
  const std::vector<uint8_t> saved = tovu_fuzz::serializeToBytes(list, kRestoredValue);
  if (saved.empty()) {
    return;  // no stream could be made
  }
  uint32_t consumed = 0;
  ciCompileOutList* again = tovu_fuzz::restoreFromBytes(
      saved.data(), static_cast<uint32_t>(saved.size()), kRestoredValue, &consumed);
  if (again == nullptr) {
    return;
  }
  FUZZ_CHECK(consumed == saved.size());
  FUZZ_CHECK(tovu_fuzz::walkCompileOutList(again) == content);
  ciFreeCompileOutList(&again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A read stream takes a 32-bit size.
  if (size > std::numeric_limits<uint32_t>::max()) {
    return 0;
  }
  uint32_t consumed = 0;
  ciCompileOutList* list =
      tovu_fuzz::restoreFromBytes(data, static_cast<uint32_t>(size), kRestoredValue, &consumed);
  if (list == nullptr) {
    return 0;
  }
  // The reader never goes past the end of its bytes.
  FUZZ_CHECK(consumed <= size);
  const tovu_fuzz::ListContent content = tovu_fuzz::walkCompileOutList(list);
  for (const auto& compileOut : content.compileOuts) {
    FUZZ_CHECK(!compileOut.present || compileOut.value == kRestoredValue);
  }
  if (content.wellFormed) {
    checkSavedAgain(list, content);
  }
  ciFreeCompileOutList(&list);
  FUZZ_CHECK(list == nullptr);
  return 0;
}
