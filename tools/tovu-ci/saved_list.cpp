#include "saved_list.h"

#include <cstdlib>
#include <limits>

#include "compile_out_walk.h"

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

std::optional<CompileOutListReport> restoreCompileOutList(const std::vector<uint8_t>& bytes,
                                                          uint64_t newValue) {
  if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max()) {
    return std::nullopt;
  }
  const auto size = static_cast<uint32_t>(bytes.size());
  StreamHandle stream(ciCreateReadStream(bytes.data(), size));
  // The record that receives the list comes from the C allocator, like every
  // block of a compile-out list, since the library releases it with the rest.
  ListHandle list(static_cast<ciCompileOutList*>(std::calloc(1, sizeof(ciCompileOutList))));
  if (!stream || !list) {
    return std::nullopt;
  }
  const uint32_t consumed = ciSerializeCompileOutList(stream.get(), newValue, list.get());
  if (consumed != size) {
    return std::nullopt;
  }
  return walkCompileOutList(list.get());
}

}  // namespace tovu_tool
