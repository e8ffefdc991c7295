// Image handles over a link-out record's own image copy.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "support/image_writer.h"
#include "tovu_ci_compiler.h"
#include "tovu_elf/elf_handle.h"

namespace {

using tovu_test::Bytes;

// A link-out holding an image copy, allocated the way kernel creation does.
ciLinkOut* linkOutOver(const Bytes& image) {
  // Value-initialised, so the fields not set here start at zero.
  auto* binary = new ciLinkOutBinary{};
  // The record gets its own copy because callers may pass a temporary, such as writer.build(),
  // which is gone once the call's full expression ends.
  binary->elfBin = std::malloc(image.size());
  std::memcpy(binary->elfBin, image.data(), image.size());
  binary->elfSize = static_cast<uint32_t>(image.size());
  // Memory from malloc is uninitialised, so the whole struct is assigned before its binary field
  // is set.
  auto* linkOut = static_cast<ciLinkOut*>(std::malloc(sizeof(ciLinkOut)));
  *linkOut = ciLinkOut{};
  linkOut->binary = binary;
  return linkOut;
}

std::string textOf(TOVUELFSection section) {
  return std::string(reinterpret_cast<const char*>(section.data), section.size);
}

TEST(LinkOutELF, EachCallGivesAHandleOfItsOwnOverTheSameImage) {
  tovu_test::ImageWriter writer;
  writer.addText(".text", "instructions").addNobits(".bss", 512);
  ciLinkOut* linkOut = linkOutOver(writer.build());

  TOVUELF* first = ciGetLinkOutELF(linkOut);
  TOVUELF* second = ciGetLinkOutELF(linkOut);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  const TOVUELFSection a = tovuELFGetSection_ci(first, ".text");
  const TOVUELFSection b = tovuELFGetSection_ci(second, ".text");
  // Different addresses show that each handle holds its own bytes, which is why freeing one leaves
  // the other readable.
  EXPECT_NE(a.data, b.data);
  const auto* elfBin = static_cast<const uint8_t*>(ciGetLinkOutELFBin(linkOut));
  // The section data must also lie outside the record's elfBin, or the read after ciFreeLinkOut
  // would touch freed memory.
  EXPECT_FALSE(a.data >= elfBin && a.data < elfBin + ciGetLinkOutELFSize(linkOut));
  EXPECT_EQ(textOf(a), "instructions");
  EXPECT_EQ(textOf(b), "instructions");
  EXPECT_EQ(tovuELFGetSectionSize_ci(second, ".bss"), 512U);

  ciFreeLinkOutELF(&first);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(textOf(tovuELFGetSection_ci(second, ".text")), "instructions");
  ciFreeLinkOut(&linkOut);
  EXPECT_EQ(textOf(tovuELFGetSection_ci(second, ".text")), "instructions");
  ciFreeLinkOutELF(&second);

  // Both a null handle and a null address of a handle must be accepted.
  TOVUELF* none = nullptr;
  ciFreeLinkOutELF(&none);
  ciFreeLinkOutELF(nullptr);
}

TEST(LinkOutELF, AnImageThatDoesNotLoadGivesNull) {
  // The literal is split after \x7F because a hex escape takes every hex digit that follows, and
  // the E of ELF is one.
  ciLinkOut* linkOut =
      linkOutOver(tovu_test::bytesOf("\x7F"
                                     "ELF but no header"));
  EXPECT_EQ(ciGetLinkOutELF(linkOut), nullptr);
  ciFreeLinkOut(&linkOut);
}

}  // namespace
