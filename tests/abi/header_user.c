/* A translation unit that uses every kind of name the public header gives
 * (records, constants, version macros, function-pointer types), compiled as
 * each C standard from C89 and each C++ standard from C++98 with pedantic
 * warnings as errors (check_header_standards.sh). Plain C89 itself: block
 * comments, declarations before statements. */
#include "tovu_ci_compiler.h"

static const char* const libraryNames[] = {TOVU_CI_LIBRARY_NAME, TOVU_CI_VERSION_NODE,
                                           TOVU_CI_EMPTY_VERSION_NODE, TOVU_CI_VERSION_STRING};

#if TOVU_CI_VERSION_NUMBER < 10400
#error "the version number is for the preprocessor too"
#endif

static int version(void) { return (int)(TOVU_CI_VERSION_NUMBER % 10000L); }

static uint32_t sizeOf(PFN_ciGetTySize tySize, const ciArgOutInfo* info) {
  return tySize(info->type | (CI_TYB_INT32 & CI_TYB_J64));
}

int headerUserEntry(PFN_ciGetTySize tySize, PFN_ciSerializeCompileOutList serialize,
                    ciReadWriteStream* stream) {
  ciArgOutInfo info = {0, 0, CI_TYB_INT64, 0, 0};
  ciCompileOutList list = {0, 0};
  ciExeInfoFlag flags = CI_EXFB_UNKNOWN | CI_EXFB_HAS_ASYNC_COPY;
  return (int)sizeOf(tySize, &info) + (int)serialize(stream, flags, &list) + version() +
         (libraryNames[0][0] == 'l');
}
