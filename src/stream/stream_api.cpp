// The exported stream functions: thin shims that turn the opaque handle into
// the stream object. Nothing below them throws.
#include <new>

#include "api/ci_export.h"
#include "stream/compile_out_list_serializer.h"
#include "stream/read_stream.h"
#include "stream/write_stream.h"
#include "tovu_ci_compiler.h"

namespace {

ciReadWriteStream* toHandle(ci_compiler::ReadWriteStream* stream) {
  return reinterpret_cast<ciReadWriteStream*>(stream);
}

ci_compiler::ReadWriteStream* fromHandle(ciReadWriteStream* handle) {
  return reinterpret_cast<ci_compiler::ReadWriteStream*>(handle);
}

}  // namespace

CI_EXPORT ciReadWriteStream* ciCreateReadStream(const void* data, uint32_t size) {
  return toHandle(new (std::nothrow) ci_compiler::ReadStream(data, size));
}

CI_EXPORT ciReadWriteStream* ciCreateWriteStream(ciMallocFn allocFn) {
  return toHandle(new (std::nothrow) ci_compiler::WriteStream(allocFn));
}

CI_EXPORT void* ciFlushWriteStream(ciReadWriteStream* handle, uint32_t* size) {
  // Null for no stream and for a read stream, which has nothing to flush.
  ci_compiler::ReadWriteStream* stream = fromHandle(handle);
  if (stream == nullptr || stream->isReadStream()) {
    return nullptr;
  }
  // Every stream is one of the two final classes, and isReadStream() says which.
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-static-cast-downcast)
  return static_cast<ci_compiler::WriteStream*>(stream)->flush(size);
}

CI_EXPORT void ciFreeReadWriteStream(ciReadWriteStream* handle) { delete fromHandle(handle); }

CI_EXPORT uint32_t ciSerializeCompileOutList(ciReadWriteStream* handle, uint64_t newValue,
                                             ciCompileOutList* list) {
  ci_compiler::ReadWriteStream* stream = fromHandle(handle);
  if (stream == nullptr || list == nullptr) {
    return 0;
  }
  return ci_compiler::serializeCompileOutList(*stream, newValue, *list);
}
