// A host's view of the library: load it with dlopen and resolve every entry
// point under the library's version node, through the header's names and
// function-pointer types.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "tovu_ci_compiler.h"

namespace {

constexpr const char kVersionNode[] = TOVU_CI_VERSION_NODE;

// Each function-pointer type is the type of its function's declaration.
#define TOVU_SAME_TYPE(pfn, function) \
  static_assert(std::is_same_v<pfn, decltype(&function)>, #function)
TOVU_SAME_TYPE(PFN_ciParseOptionAndInitializeCompiler, ciParseOptionAndInitializeCompiler);
TOVU_SAME_TYPE(PFN_ciInitializeCompiler, ciInitializeCompiler);
TOVU_SAME_TYPE(PFN_ciFinalizeCompiler, ciFinalizeCompiler);
TOVU_SAME_TYPE(PFN_ciCompile, ciCompile);
TOVU_SAME_TYPE(PFN_ciLink, ciLink);
TOVU_SAME_TYPE(PFN_ciPrintInstrBuf, ciPrintInstrBuf);
TOVU_SAME_TYPE(PFN_ciCreateKernelWithBinary, _ciCreateKernelWithBinary);
TOVU_SAME_TYPE(PFN_ciNewCompileOutList, ciNewCompileOutList);
TOVU_SAME_TYPE(PFN_ciFreeCompileOutList, ciFreeCompileOutList);
TOVU_SAME_TYPE(PFN_ciFreeCompileOut, ciFreeCompileOut);
TOVU_SAME_TYPE(PFN_ciGetCompileOutCount, ciGetCompileOutCount);
TOVU_SAME_TYPE(PFN_ciGetCompileOut, ciGetCompileOut);
TOVU_SAME_TYPE(PFN_ciSetCompileOut, ciSetCompileOut);
TOVU_SAME_TYPE(PFN_ciGetBinaryCompileOut, ciGetBinaryCompileOut);
TOVU_SAME_TYPE(PFN_ciGetCompileOutInfo, ciGetCompileOutInfo);
TOVU_SAME_TYPE(PFN_ciGetFuncOutInfo, ciGetFuncOutInfo);
TOVU_SAME_TYPE(PFN_ciGetArgOutInfo, ciGetArgOutInfo);
TOVU_SAME_TYPE(PFN_ciFreeLinkOut, ciFreeLinkOut);
TOVU_SAME_TYPE(PFN_ciGetLinkOutELF, ciGetLinkOutELF);
TOVU_SAME_TYPE(PFN_ciFreeLinkOutELF, ciFreeLinkOutELF);
TOVU_SAME_TYPE(PFN_ciGetLinkOutELFBin, ciGetLinkOutELFBin);
TOVU_SAME_TYPE(PFN_ciGetLinkOutELFSize, ciGetLinkOutELFSize);
TOVU_SAME_TYPE(PFN_ciGetLinkOutInstrBuf, ciGetLinkOutInstrBuf);
TOVU_SAME_TYPE(PFN_ciGetLinkOutConstPool, ciGetLinkOutConstPool);
TOVU_SAME_TYPE(PFN_ciGetLinkOutLocal, ciGetLinkOutLocal);
TOVU_SAME_TYPE(PFN_ciGetLinkOutInfo, ciGetLinkOutInfo);
TOVU_SAME_TYPE(PFN_ciGetTySize, ciGetTySize);
TOVU_SAME_TYPE(PFN_ciGetBinaryVersion, _ciGetBinaryVersion);
TOVU_SAME_TYPE(PFN_ciGetExeInfo, _ciGetExeInfo);
TOVU_SAME_TYPE(PFN_ciPrintExeInfo, _ciPrintExeInfo);
TOVU_SAME_TYPE(PFN_ciCreateReadStream, ciCreateReadStream);
TOVU_SAME_TYPE(PFN_ciCreateWriteStream, ciCreateWriteStream);
TOVU_SAME_TYPE(PFN_ciFlushWriteStream, ciFlushWriteStream);
TOVU_SAME_TYPE(PFN_ciFreeReadWriteStream, ciFreeReadWriteStream);
TOVU_SAME_TYPE(PFN_ciSerializeCompileOutList, ciSerializeCompileOutList);
#undef TOVU_SAME_TYPE

std::vector<std::string> exportedNames() {
  std::ifstream list(TOVU_CI_SYMBOL_LIST);
  std::vector<std::string> names;
  for (std::string name; std::getline(list, name);) {
    if (!name.empty()) {
      names.push_back(name);
    }
  }
  return names;
}

// The header's function-pointer type for an exported function: "PFN_" and
// the name without its leading underscore.
std::string pfnName(const std::string& function) {
  return "PFN_" + function.substr(function[0] == '_' ? 1 : 0);
}

// gtest builds a new fixture for each test, so each test loads and closes the library through its
// own handle.
class LoadedLibrary : public testing::Test {
 protected:
  void SetUp() override {
    // RTLD_NOW binds undefined symbols during the load, so an unresolved one fails here and not at
    // a later call. RTLD_LOCAL keeps the library's names out of the global scope.
    handle_ = dlopen(TOVU_CI_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
  }
  void TearDown() override {
    // TearDown also runs after a failed assertion in SetUp, when the handle is still null.
    if (handle_ != nullptr) {
      dlclose(handle_);
    }
  }
  template <typename Fn>
  Fn resolve(const char* name) {
    // The cast is unchecked: Fn has to match the C signature of the named function.
    return reinterpret_cast<Fn>(dlvsym(handle_, name, kVersionNode));
  }
  void* handle_ = nullptr;
};

TEST_F(LoadedLibrary, EveryEntryPointResolvesUnderTheVersionNode) {
  const std::vector<std::string> names = exportedNames();
  EXPECT_EQ(names.size(), 35U);
  for (const std::string& name : names) {
    EXPECT_NE(dlvsym(handle_, name.c_str(), kVersionNode), nullptr) << name;
    EXPECT_EQ(dlvsym(handle_, name.c_str(), kVersionNode), dlsym(handle_, name.c_str())) << name;
  }
}

// The second node is defined and empty: asking it for any function gives
// null, as the header says.
TEST_F(LoadedLibrary, TheEmptyNodeHoldsNoFunction) {
  for (const std::string& name : exportedNames()) {
    EXPECT_EQ(dlvsym(handle_, name.c_str(), TOVU_CI_EMPTY_VERSION_NODE), nullptr) << name;
  }
}

// Every exported function has its function-pointer type in the header (the
// types' signatures are checked against the declarations at build time).
TEST(Header, DeclaresAFunctionPointerTypeForEveryExportedFunction) {
  std::ifstream header(TOVU_CI_HEADER);
  ASSERT_TRUE(header);
  const std::string text((std::istreambuf_iterator<char>(header)),
                         std::istreambuf_iterator<char>());
  for (const std::string& name : exportedNames()) {
    EXPECT_NE(text.find("(*" + pfnName(name) + ")("), std::string::npos) << name;
  }
}

// The header's names and version are those the build gives the library.
TEST(Header, NamesTheLibraryAndItsVersionAsBuilt) {
  EXPECT_STREQ(TOVU_CI_LIBRARY_NAME, TOVU_CI_LIBRARY_FILE_NAME);
  EXPECT_STREQ(TOVU_CI_VERSION_STRING, TOVU_CI_PROJECT_VERSION);
  std::ostringstream parts;
  parts << TOVU_CI_VERSION_MAJOR << '.' << TOVU_CI_VERSION_MINOR << '.' << TOVU_CI_VERSION_PATCH;
  EXPECT_EQ(parts.str(), TOVU_CI_PROJECT_VERSION);
}

// The one number orders versions as their parts do: the build's version
// read from its text, with two decimal digits each for minor and patch.
TEST(Header, GivesTheVersionAsOneNumber) {
  long major = 0;
  long minor = 0;
  long patch = 0;
  char dot = 0;
  std::istringstream text(TOVU_CI_PROJECT_VERSION);
  ASSERT_TRUE(text >> major >> dot >> minor >> dot >> patch);
  ASSERT_LT(minor, 100);
  ASSERT_LT(patch, 100);
  EXPECT_EQ(TOVU_CI_VERSION_NUMBER, major * 10000 + minor * 100 + patch);
  static_assert(std::is_same<decltype(TOVU_CI_VERSION_NUMBER), long>::value,
                "a long constant, as the header says");
#if TOVU_CI_VERSION_NUMBER < 10400
  ADD_FAILURE() << "the preprocessor sees a number below 1.4.0's";
#endif
}

TEST_F(LoadedLibrary, InternalSymbolsStayHidden) {
  for (const char* name :
       {"tovuELFLoad_ci", "tovuELFFree_ci", "tovuELFGetSection_ci", "tovuELFGetSectionSize_ci"}) {
    EXPECT_EQ(dlsym(handle_, name), nullptr) << name;
  }
}

TEST_F(LoadedLibrary, ResolvedFunctionsWork) {
  auto initialise = resolve<PFN_ciInitializeCompiler>("ciInitializeCompiler");
  auto tySize = resolve<PFN_ciGetTySize>("ciGetTySize");
  ASSERT_NE(initialise, nullptr);
  ASSERT_NE(tySize, nullptr);
  ciCompiler compiler = 0;
  EXPECT_EQ(initialise(&compiler), 1);
  EXPECT_EQ(compiler, ~ciCompiler{0});
  EXPECT_EQ(tySize(0x841), 8U);
}

}  // namespace
