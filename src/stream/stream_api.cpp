// Placeholder until the streams land: no stream can be created.
#include "api/ci_export.h"
#include "tovu_ci_compiler.h"

CI_EXPORT ciReadWriteStream* ciCreateReadStream(const void* /*data*/, uint32_t /*size*/) {
  return nullptr;
}

CI_EXPORT ciReadWriteStream* ciCreateWriteStream(ciMallocFn /*allocFn*/) { return nullptr; }

CI_EXPORT void* ciFlushWriteStream(ciReadWriteStream* /*stream*/, uint32_t* /*size*/) {
  return nullptr;
}

CI_EXPORT void ciFreeReadWriteStream(ciReadWriteStream* /*stream*/) {}

CI_EXPORT uint32_t ciSerializeCompileOutList(ciReadWriteStream* /*stream*/, uint64_t /*newValue*/,
                                             ciCompileOutList* /*list*/) {
  return 0;
}
