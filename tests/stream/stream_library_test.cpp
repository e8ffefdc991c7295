// A host's view of the streams: save a list through the built shared
// library, restore it from the flushed bytes and release it there too.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "stream_items.h"
#include "support/kernel_image.h"
#include "tovu_ci_compiler.h"

namespace {

class StreamLibrary : public testing::Test {
 protected:
  void SetUp() override {
    handle_ = dlopen(TOVU_CI_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
    createWrite = resolve<decltype(&ciCreateWriteStream)>("ciCreateWriteStream");
    createRead = resolve<decltype(&ciCreateReadStream)>("ciCreateReadStream");
    flush = resolve<decltype(&ciFlushWriteStream)>("ciFlushWriteStream");
    freeStream = resolve<decltype(&ciFreeReadWriteStream)>("ciFreeReadWriteStream");
    serialize = resolve<decltype(&ciSerializeCompileOutList)>("ciSerializeCompileOutList");
    freeList = resolve<decltype(&ciFreeCompileOutList)>("ciFreeCompileOutList");
    createKernel = resolve<decltype(&_ciCreateKernelWithBinary)>("_ciCreateKernelWithBinary");
    freeLinkOut = resolve<decltype(&ciFreeLinkOut)>("ciFreeLinkOut");
    ASSERT_TRUE(createWrite && createRead && flush && freeStream && serialize && freeList &&
                createKernel && freeLinkOut);
  }
  void TearDown() override {
    if (handle_ != nullptr) {
      dlclose(handle_);
    }
  }
  template <typename Fn>
  Fn resolve(const char* name) {
    return reinterpret_cast<Fn>(dlvsym(handle_, name, "TOVU_CIC_CI_COMPILER_ZAB"));
  }

  // The bytes of list as saved through the library, from malloc.
  void* save(ciCompileOutList* list, uint32_t* size) {
    ciReadWriteStream* writer = createWrite(nullptr);
    EXPECT_NE(writer, nullptr);
    const uint32_t appended = serialize(writer, 1, list);
    void* bytes = flush(writer, size);
    freeStream(writer);
    EXPECT_EQ(appended, *size);
    return bytes;
  }

  decltype(&ciCreateWriteStream) createWrite = nullptr;
  decltype(&ciCreateReadStream) createRead = nullptr;
  decltype(&ciFlushWriteStream) flush = nullptr;
  decltype(&ciFreeReadWriteStream) freeStream = nullptr;
  decltype(&ciSerializeCompileOutList) serialize = nullptr;
  decltype(&ciFreeCompileOutList) freeList = nullptr;
  decltype(&_ciCreateKernelWithBinary) createKernel = nullptr;
  decltype(&ciFreeLinkOut) freeLinkOut = nullptr;

 private:
  void* handle_ = nullptr;
};

template <typename T>
T* cAlloc(size_t count) {
  return static_cast<T*>(std::calloc(count, sizeof(T)));
}

// One compile-out with one function of three descriptors, as a host or
// kernel creation would hand it over.
ciCompileOutList* makeList() {
  auto* argTypes = cAlloc<uint64_t>(3);
  argTypes[0] = CI_TYB_INT32 | CI_TYB_VALUE;
  argTypes[1] = CI_TYB_FLOAT32 | CI_TYB_POINTER;
  argTypes[2] = CI_TYB_INT8 | CI_TYB_UNSIGNED | CI_TYB_VALUE;
  auto* funcs = cAlloc<ciFuncOut>(1);
  *funcs = ciFuncOut{3, argTypes};
  auto* funcList = cAlloc<ciFuncOutList>(1);
  *funcList = ciFuncOutList{1, funcs};
  auto* compileOut = cAlloc<ciCompileOut>(1);
  *compileOut = ciCompileOut{0, funcList};
  auto* list = cAlloc<ciCompileOutList>(1);
  *list = ciCompileOutList{1, cAlloc<ciCompileOut*>(1)};
  list->compileOuts[0] = compileOut;
  return list;
}

TEST_F(StreamLibrary, RestoresWhatItSaved) {
  ciCompileOutList* list = makeList();
  uint32_t size = 0;
  void* bytes = save(list, &size);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(size, 9U + 13 + 21 + 21 + 9 + 21 + 9 + 29 + 3 * 13);

  ciReadWriteStream* reader = createRead(bytes, size);
  auto* restored = cAlloc<ciCompileOutList>(1);
  EXPECT_EQ(serialize(reader, 2, restored), size);
  freeStream(reader);
  ASSERT_EQ(restored->count, 1U);
  const ciCompileOut* compileOut = restored->compileOuts[0];
  EXPECT_EQ(compileOut->value, 2U);
  ASSERT_NE(compileOut->funcList, nullptr);
  ASSERT_EQ(compileOut->funcList->count, 1U);
  const ciFuncOut& func = compileOut->funcList->funcs[0];
  ASSERT_EQ(func.argCount, 3U);
  EXPECT_EQ(std::memcmp(func.argTypes, list->compileOuts[0]->funcList->funcs[0].argTypes, 24), 0);

  // A damaged copy restores nothing and leaves the record empty.
  static_cast<uint8_t*>(bytes)[size - 9] ^= 0x40;  // header of the last descriptor item
  reader = createRead(bytes, size);
  auto* damaged = cAlloc<ciCompileOutList>(1);
  EXPECT_EQ(serialize(reader, 2, damaged), 0U);
  EXPECT_EQ(damaged->count, 0U);
  EXPECT_EQ(damaged->compileOuts, nullptr);
  freeStream(reader);

  freeList(&damaged);
  freeList(&restored);
  freeList(&list);
  std::free(bytes);
}

// A host's list straight from malloc, each field set on its own: the
// alignment bytes after the counts are whatever the heap held.
ciCompileOutList* makeUninitialisedList() {
  auto* argTypes = static_cast<uint64_t*>(std::malloc(2 * sizeof(uint64_t)));
  argTypes[0] = CI_TYB_INT32 | CI_TYB_VALUE;
  argTypes[1] = CI_TYB_FLOAT32 | CI_TYB_POINTER;
  auto* funcs = static_cast<ciFuncOut*>(std::malloc(2 * sizeof(ciFuncOut)));
  funcs[0].argCount = 2;
  funcs[0].argTypes = argTypes;
  funcs[1].argCount = 0;
  funcs[1].argTypes = nullptr;
  auto* funcList = static_cast<ciFuncOutList*>(std::malloc(sizeof(ciFuncOutList)));
  funcList->count = 2;
  funcList->funcs = funcs;
  auto* compileOut = static_cast<ciCompileOut*>(std::malloc(sizeof(ciCompileOut)));
  compileOut->value = 7;
  compileOut->funcList = funcList;
  auto* list = static_cast<ciCompileOutList*>(std::malloc(sizeof(ciCompileOutList)));
  list->count = 1;
  list->compileOuts = static_cast<ciCompileOut**>(std::malloc(sizeof(ciCompileOut*)));
  list->compileOuts[0] = compileOut;
  return list;
}

// Every byte of a saved list is defined: the items as the records stand,
// with zero for the alignment bytes. Under memcheck the comparison also
// proves that no byte of the stream is uninitialised.
TEST_F(StreamLibrary, SavedListsCarryZeroAlignmentBytes) {
  ciCompileOutList* hostList = makeUninitialisedList();
  const stream_test::Bytes hostExpected = stream_test::savedItems(*hostList);
  uint32_t size = 0;
  void* bytes = save(hostList, &size);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(stream_test::Bytes(static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + size),
            hostExpected);
  std::free(bytes);
  freeList(&hostList);

  tovu_test::KernelImage kernel;
  kernel.kernelInfo = "u8p,s32,f32\n";
  const tovu_test::Bytes image = tovu_test::buildKernelImage(kernel);
  ciLinkOut* linkOut = nullptr;
  ASSERT_EQ(createKernel(image.data(), image.size(), &linkOut), 1);
  const stream_test::Bytes kernelExpected = stream_test::savedItems(*linkOut->compileOutList);
  bytes = save(linkOut->compileOutList, &size);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(stream_test::Bytes(static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + size),
            kernelExpected);
  std::free(bytes);
  freeLinkOut(&linkOut);
}

}  // namespace
