#include "image/saved_list.h"

#include <cstdlib>
#include <limits>

#include "image/compile_out_walk.h"
#include "reason_text/reason_text.h"
#include "stream/compile_out_list_serializer.h"
#include "stream/read_stream.h"

namespace tovu_tool {
namespace {

struct StreamRelease {
  void operator()(ciReadWriteStream* stream) const { ciFreeReadWriteStream(stream); }
};
using StreamHandle = std::unique_ptr<ciReadWriteStream, StreamRelease>;

struct MallocRelease {
  void operator()(void* block) const { std::free(block); }
};

// A restore that fails leaves the list empty (count 0, null array), so the
// record is released the same way whether the restore worked or not.
struct ListRelease {
  void operator()(ciCompileOutList* list) const { ciFreeCompileOutList(&list); }
};
using ListHandle = std::unique_ptr<ciCompileOutList, ListRelease>;

}  // namespace

std::optional<std::vector<uint8_t>> saveCompileOutList(ciCompileOutList* list, uint64_t newValue) {
  StreamHandle stream(ciCreateWriteStream(nullptr));
  if (!stream) {
    return std::nullopt;
  }
  if (ciSerializeCompileOutList(stream.get(), newValue, list) == 0) {
    return std::nullopt;
  }
  uint32_t size = 0;
  std::unique_ptr<void, MallocRelease> block(ciFlushWriteStream(stream.get(), &size));
  if (!block) {
    return std::nullopt;
  }
  const auto* bytes = static_cast<const uint8_t*>(block.get());
  return std::vector<uint8_t>(bytes, bytes + size);
}

RestoredList restoreSavedList(absl::Span<const uint8_t> bytes, uint64_t newValue) {
  RestoredList restored;
  if (bytes.size() > std::numeric_limits<uint32_t>::max()) {
    restored.refusal = "more bytes than a stream holds";
    return restored;
  }
  const auto size = static_cast<uint32_t>(bytes.size());
  ci_compiler::ReadStream stream(bytes.data(), size);
  // The record that receives the list comes from the C allocator, like every
  // block of a compile-out list, since the library releases it with the rest.
  ListHandle list(static_cast<ciCompileOutList*>(std::calloc(1, sizeof(ciCompileOutList))));
  if (!list) {
    restored.refusal = "no memory for the list";
    return restored;
  }
  const tovu_reason::Outcome<uint32_t> consumed =
      ci_compiler::restoreCompileOutList(stream, newValue, *list);
  if (!consumed.ok()) {
    restored.refusal = tovu_reason::codeAndText(consumed.reason(), bytes);
  } else if (consumed.value() != size) {
    restored.refusal =
        "the list ends at byte " + std::to_string(consumed.value()) + " of " + std::to_string(size);
  } else {
    restored.list = reportCompileOutList(list.get());
    if (!restored.list) {
      restored.refusal = "the restored list is not consistent";
    }
  }
  return restored;
}

}  // namespace tovu_tool
