// A host's view of the library: load it with dlopen and resolve every entry
// point under the library's version node.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tovu_ci_compiler.h"

namespace {

constexpr const char kVersionNode[] = "TOVU_CIC_CI_COMPILER_ZAB";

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
  std::ifstream list(TOVU_CI_SYMBOL_LIST);
  std::vector<std::string> names;
  for (std::string name; std::getline(list, name);) {
    if (!name.empty()) {
      names.push_back(name);
    }
  }
  // An unreadable list would yield no names and let the loop below pass without a lookup; the
  // count rules that out.
  EXPECT_EQ(names.size(), 35U);
  for (const std::string& name : names) {
    EXPECT_NE(dlvsym(handle_, name.c_str(), kVersionNode), nullptr) << name;
  }
}

TEST_F(LoadedLibrary, InternalSymbolsStayHidden) {
  for (const char* name :
       {"tovuELFLoad_ci", "tovuELFFree_ci", "tovuELFGetSection_ci", "tovuELFGetSectionSize_ci"}) {
    EXPECT_EQ(dlsym(handle_, name), nullptr) << name;
  }
}

TEST_F(LoadedLibrary, ResolvedFunctionsWork) {
  auto initialise = resolve<int32_t (*)(ciCompiler*, ...)>("ciInitializeCompiler");
  auto tySize = resolve<uint32_t (*)(uint64_t)>("ciGetTySize");
  ASSERT_NE(initialise, nullptr);
  ASSERT_NE(tySize, nullptr);
  ciCompiler compiler = 0;
  EXPECT_EQ(initialise(&compiler), 1);
  EXPECT_EQ(compiler, ~ciCompiler{0});
  EXPECT_EQ(tySize(0x841), 8U);
}

}  // namespace
