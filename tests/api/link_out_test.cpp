/*
 * Checks how a link-out exposes its contents and how it is released. Each test builds one by hand,
 * with a binary record that holds the image, text, constants and local block. The accessors hand
 * out those blocks themselves, the info call copies the sizes into a record of the caller's, and a
 * single release frees everything and nulls the pointer. Data taken from an accessor is therefore
 * valid only until that release.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "tovu_ci_compiler.h"

namespace {

void* copyOf(const std::string& bytes) {
  // malloc(0) may return null; asking for one byte gives empty content a real block too.
  void* block = std::malloc(bytes.empty() ? 1 : bytes.size());
  std::memcpy(block, bytes.data(), bytes.size());
  return block;
}

// A link-out allocated the way kernel creation allocates one.
ciLinkOut* makeLinkOut(const std::string& elf, const std::string& text, const std::string& rodata,
                       const std::string& local) {
  // The binary record comes from new, while its blocks and the link-out come from malloc. The
  // release has to match each with its own deallocator, so this mix must stay in step with the
  // library.
  auto* binary = new ciLinkOutBinary{};
  binary->elfBin = copyOf(elf);
  binary->elfSize = static_cast<uint32_t>(elf.size());
  binary->instrBuf = copyOf(text);
  binary->instrBufSize = static_cast<uint32_t>(text.size());
  binary->constPool = copyOf(rodata);
  binary->constPoolSize = static_cast<uint32_t>(rodata.size());
  binary->local = copyOf(local);
  binary->localSize = static_cast<uint32_t>(local.size());

  auto* linkOut = static_cast<ciLinkOut*>(std::malloc(sizeof(ciLinkOut)));
  *linkOut = ciLinkOut{};
  linkOut->binary = binary;
  // Both records point to the same text block, which the release must free only once.
  linkOut->instrBuf = binary->instrBuf;
  linkOut->instrBufSize = binary->instrBufSize;
  // The five values all differ, so a field copied into the wrong place shows up in the info test.
  linkOut->vpuStackSize = 1204;
  linkOut->localMemSize = 132;
  linkOut->vcuStackSize = 1280;
  linkOut->spuStackSize = 5632;
  linkOut->asyncCopy = 8;
  linkOut->compileOutList = ciNewCompileOutList(1);
  return linkOut;
}

std::string bytesOf(ciBuffer buffer) {
  // Passing the size keeps zero bytes inside the data; without it the string would end at the
  // first one.
  return std::string(static_cast<const char*>(buffer.data), buffer.size);
}

TEST(LinkOut, AccessorsHandOutTheBinaryRecordsBlocks) {
  const std::string text(24, '\x13');
  ciLinkOut* linkOut = makeLinkOut(
      "\x7F"
      "ELF-image",
      text, "constants", "local-block");

  EXPECT_EQ(ciGetLinkOutInstrBuf(linkOut).size, 24U);
  EXPECT_EQ(bytesOf(ciGetLinkOutInstrBuf(linkOut)), text);
  EXPECT_EQ(ciGetLinkOutInstrBuf(linkOut).data, linkOut->binary->instrBuf);
  EXPECT_EQ(bytesOf(ciGetLinkOutConstPool(linkOut)), "constants");
  EXPECT_EQ(bytesOf(ciGetLinkOutLocal(linkOut)), "local-block");
  EXPECT_EQ(ciGetLinkOutELFBin(linkOut), linkOut->binary->elfBin);
  // One byte for 0x7F and nine for "ELF-image". The literal is split because a hex escape would
  // otherwise take the E as a further digit.
  EXPECT_EQ(ciGetLinkOutELFSize(linkOut), 10U);

  ciFreeLinkOut(&linkOut);
  EXPECT_EQ(linkOut, nullptr);
}

TEST(LinkOut, InfoCopiesSizesZeroesReservedAndKeepsReserved4) {
  ciLinkOut* linkOut = makeLinkOut("elf", std::string(24, 'x'), "", "");
  ciLinkOutInfo info;
  std::memset(&info, 0xA5, sizeof info);
  // reserved4 gets a value of its own because the call must leave it as the caller set it, while
  // the other reserved fields are zeroed.
  info.reserved4 = 0x1122334455667788ULL;
  ciGetLinkOutInfo(&info, linkOut);

  EXPECT_EQ(info.instrBufSize, 24U);
  EXPECT_EQ(info.vpuStackSize, 1204U);
  EXPECT_EQ(info.localMemSize, 132U);
  EXPECT_EQ(info.vcuStackSize, 1280U);
  EXPECT_EQ(info.spuStackSize, 5632U);
  EXPECT_EQ(info.asyncCopy, 8U);
  EXPECT_EQ(info.reserved4, 0x1122334455667788ULL);
  for (uint64_t reserved : {info.reserved0, info.reserved1, info.reserved2, info.reserved5,
                            info.reserved6, info.reserved8, info.reserved9, info.reserved10}) {
    EXPECT_EQ(reserved, 0U);
  }
  EXPECT_EQ(info.reserved3, 0U);
  EXPECT_EQ(info.reserved7, 0U);
  ciFreeLinkOut(&linkOut);
}

TEST(LinkOut, FreeReleasesAPartlyFilledBinaryRecord) {
  ciLinkOut* linkOut = makeLinkOut("elf", "", "", "");
  std::free(linkOut->binary->constPool);
  // Without this the release would free constPool a second time; with it, the release meets a
  // record that lacks one block.
  linkOut->binary->constPool = nullptr;
  ciFreeLinkOut(&linkOut);
  EXPECT_EQ(linkOut, nullptr);
}

TEST(LinkOutElf, FreeOfNullHandleIsHarmless) {
  TOVUELF* elf = nullptr;
  ciFreeLinkOutELF(&elf);
  EXPECT_EQ(elf, nullptr);
  // Both levels may be null: the handle, as above, and the pointer to it.
  ciFreeLinkOutELF(nullptr);
}

}  // namespace
