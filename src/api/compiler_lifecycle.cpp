// Compiler life cycle. This build compiles and links nothing from source:
// kernels come from prebuilt device images, so initialisation only marks the
// host's handle and the compile, link and print entry points report failure.
#include "api/ci_export.h"
#include "tovu_ci_compiler.h"

namespace {
constexpr ciCompiler kInitialisedCompiler = ~ciCompiler{0};
}  // namespace

CI_EXPORT int32_t ciParseOptionAndInitializeCompiler(ciCompiler* compiler, ...) {
  *compiler = kInitialisedCompiler;
  return 1;
}

CI_EXPORT int32_t ciInitializeCompiler(ciCompiler* compiler, ...) {
  *compiler = kInitialisedCompiler;
  return 1;
}

CI_EXPORT void ciFinalizeCompiler(ciCompiler* compiler) { *compiler = 0; }

CI_EXPORT int32_t ciCompile(void* /*compiler*/, ...) { return 0; }

CI_EXPORT int32_t ciLink(void* /*compiler*/, ...) { return 0; }

CI_EXPORT int32_t ciPrintInstrBuf(void* /*compiler*/, ...) { return 0; }
