// Kernel creation over an object written by the GNU assembler for RISC-V,
// checked against what objcopy extracts from the same object (see
// CMakeLists.txt and real/).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "tovu_ci_compiler.h"

namespace {

// Without the directory macro this returns an empty string, so the test still compiles although it
// skips. A file that cannot be opened also reads as empty, hence the check on the object.
std::string fileBytes(const std::string& name) {
#ifdef TOVU_REAL_KERNEL_DIR
  std::ifstream in(std::string(TOVU_REAL_KERNEL_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
#else
  static_cast<void>(name);
  return {};
#endif
}

// The length comes from the buffer because the contents can hold zero bytes.
std::string bytesOf(ciBuffer buffer) {
  return std::string(static_cast<const char*>(buffer.data), buffer.size);
}

TEST(CreateKernelFromObject, BuffersEqualWhatObjcopyExtracts) {
#ifndef TOVU_REAL_KERNEL_DIR
  GTEST_SKIP() << "the RISC-V binutils are not installed";
#endif
  const std::string object = fileBytes("kernel.o");
  ASSERT_FALSE(object.empty());
  const std::string text = fileBytes("text.bin");
  const std::string rodata = fileBytes("rodata.bin");
  const std::string data = fileBytes("data.bin");
  // Fixed sizes keep two empty strings from passing as equal buffers below.
  ASSERT_EQ(text.size(), 32U);
  ASSERT_EQ(data.size(), 5U);

  ciLinkOut* made = nullptr;
  ASSERT_EQ(_ciCreateKernelWithBinary(object.data(), object.size(), &made), 1);
  // The deleter passes the address of its own copy of the pointer, and it runs even when a later
  // ASSERT leaves the test early.
  const std::unique_ptr<ciLinkOut, void (*)(ciLinkOut*)> linkOut(
      made, [](ciLinkOut* held) { ciFreeLinkOut(&held); });

  EXPECT_EQ(bytesOf(ciGetLinkOutInstrBuf(made)), text);
  EXPECT_EQ(bytesOf(ciGetLinkOutConstPool(made)), rodata);
  const std::string local = bytesOf(ciGetLinkOutLocal(made));
  ASSERT_EQ(local.size(), 20U);  // align8(5) + align8(3) + 4
  EXPECT_EQ(local.substr(0, 5), data);
  // Three zeros pad the 5 data bytes to 8, three bytes follow, five zeros pad to 16, then come the
  // last four. The length 15 is explicit because the literal starts with a zero byte.
  EXPECT_EQ(local.substr(5), std::string("\0\0\0\x06\x07\x08\0\0\0\0\0\x09\x0A\x0B\x0C", 15));
  EXPECT_EQ(made->localMemSize, 132U);  // ".bss" 10, ".heap" 100

  EXPECT_EQ(made->spuStackSize, 5632U);  // 1000
  EXPECT_EQ(made->vcuStackSize, 4992U);  // 4096
  EXPECT_EQ(made->vpuStackSize, 4U);     // 0
  const ciExeInfoFlag exeInfo = _ciGetExeInfo(object.data(), object.size());
  EXPECT_EQ(made->asyncCopy, (exeInfo & CI_EXFB_HAS_ASYNC_COPY) != 0 ? 8U : 0U);

  ciCompileOutInfo info;
  ciGetCompileOutInfo(&info, ciGetBinaryCompileOut(made));
  // The counts are asserted before the arrays are indexed, so a wrong count stops the test instead
  // of reading past the end.
  ASSERT_EQ(info.funcCount, 1U);
  ASSERT_EQ(info.funcs[0].argCount, 3U);
  EXPECT_EQ(info.funcs[0].argTypes[0], 0x409U);
  EXPECT_EQ(info.funcs[0].argTypes[1], 0x820U);
  EXPECT_EQ(info.funcs[0].argTypes[2], 0x880U);
}

// An object the build machine's own assembler wrote, with the same stack
// and kernel-information sections: neither its e_machine (not RISC-V's 243)
// nor its e_type (1, a relocatable object) keeps it from making a kernel.
TEST(CreateKernelFromObject, AnObjectOfAnotherMachineMakesAKernel) {
#ifndef TOVU_OTHER_MACHINE_OBJECT
  GTEST_SKIP() << "the build machine's as and objcopy were not found";
#else
  std::ifstream in(TOVU_OTHER_MACHINE_OBJECT, std::ios::binary);
  const std::string object((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(object.size(), 20U);
  // e_type and e_machine, little-endian halves at offsets 16 and 18.
  const auto half = [&object](size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(object[at])) |
           static_cast<unsigned>(static_cast<unsigned char>(object[at + 1])) << 8;
  };
  EXPECT_EQ(half(16), 1U);
  EXPECT_NE(half(18), 243U);

  ciLinkOut* made = nullptr;
  ASSERT_EQ(_ciCreateKernelWithBinary(object.data(), object.size(), &made), 1);
  EXPECT_EQ(bytesOf(ciGetLinkOutInstrBuf(made)), std::string("\x01\x02\x03\x04"));
  EXPECT_EQ(made->spuStackSize, 5632U);  // 1000, as for the RISC-V object
  ciFreeLinkOut(&made);
#endif
}

}  // namespace
