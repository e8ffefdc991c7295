// Restoring a compile-out list from arbitrary stream bytes, reading the
// restored list through the accessors and releasing it. A restored list that
// can be written is saved again, and restoring that gives the same list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <type_traits>
#include <variant>

#include "compile_out_walk.h"
#include "fuzz_check.h"
#include "reason_text/reason_text.h"
#include "stream/compile_out_list_serializer.h"
#include "stream/read_stream.h"
#include "tovu_ci_compiler.h"

namespace {

// Where the item a stream refused begins.
uint64_t itemOffset(const tovu_reason::Reason& fault) {
  return std::visit(
      [](const auto& facts) -> uint64_t {
        if constexpr (std::is_base_of_v<tovu_reason::ItemRefusal, std::decay_t<decltype(facts)>>) {
          return facts.item.offset;
        } else {
          return 0;
        }
      },
      fault.facts());
}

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
  FUZZ_CHECK(tovu_fuzz::readListContent(again) == content);
  ciFreeCompileOutList(&again);
}

// The companion runs the same restore: the same bytes consumed, a reason
// exactly when nothing was restored, and a fault inside the bytes.
void checkCompanion(const uint8_t* data, uint32_t size, uint32_t consumed) {
  // From the C allocator, like every block of a list, so that
  // ciFreeCompileOutList releases it.
  auto* list = static_cast<ciCompileOutList*>(std::calloc(1, sizeof(ciCompileOutList)));
  if (list == nullptr) {
    return;
  }
  ci_compiler::ReadStream stream(data, size);
  const tovu_reason::Outcome<uint32_t> restore =
      ci_compiler::restoreCompileOutList(stream, kRestoredValue, *list);
  FUZZ_CHECK((restore.ok() ? restore.value() : 0) == consumed);
  FUZZ_CHECK(restore.ok() == (consumed != 0));
  FUZZ_CHECK(restore.ok() ||
             !tovu_reason::reasonText(restore.reason(), absl::MakeConstSpan(data, size)).empty());
  FUZZ_CHECK(!stream.fault() || itemOffset(*stream.fault()) <= size);
  ciFreeCompileOutList(&list);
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
  checkCompanion(data, static_cast<uint32_t>(size), consumed);
  // The reader never goes past the end of its bytes.
  FUZZ_CHECK(consumed <= size);
  const tovu_fuzz::ListContent content = tovu_fuzz::readListContent(list);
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
