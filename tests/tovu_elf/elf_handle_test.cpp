// The C handle around the image object.
#include "tovu_elf/elf_handle.h"

#include <gtest/gtest.h>

#include <string>

#include "support/image_writer.h"

namespace {

using tovu_test::Bytes;
using tovu_test::ImageWriter;

// Takes the length from `size`, because the section's bytes in the image have no closing zero to
// stop at.
std::string textOf(TOVUELFSection section) {
  return std::string(reinterpret_cast<const char*>(section.data), section.size);
}

// `.bss` has a size in its header but no bytes in the file, which separates the size query from
// the contents query.
Bytes sampleImage() {
  ImageWriter writer;
  writer.addText(".text", "instructions").addNobits(".bss", 4096);
  return writer.build();
}

TEST(Handle, LoadsQueriesAndFrees) {
  Bytes image = sampleImage();
  TOVUELF* elf = tovuELFLoad_ci(image.data(), image.size());
  ASSERT_NE(elf, nullptr);
  image.assign(image.size(), 0);  // the handle holds its own copy
  EXPECT_EQ(textOf(tovuELFGetSection_ci(elf, ".text")), "instructions");
  EXPECT_EQ(tovuELFGetSectionSize_ci(elf, ".text"), 12U);
  EXPECT_EQ(tovuELFGetSectionSize_ci(elf, ".bss"), 4096U);
  const TOVUELFSection bss = tovuELFGetSection_ci(elf, ".bss");
  EXPECT_EQ(bss.data, nullptr);
  EXPECT_EQ(bss.size, 0U);
  // `.tex` and, below, `.texts` are one letter shorter and longer than a real name, so a prefix
  // match in either direction would be caught.
  const TOVUELFSection missing = tovuELFGetSection_ci(elf, ".tex");
  EXPECT_EQ(missing.data, nullptr);
  EXPECT_EQ(missing.size, 0U);
  EXPECT_EQ(tovuELFGetSectionSize_ci(elf, ".texts"), 0U);
  tovuELFFree_ci(elf);
}

TEST(Handle, BorrowedLoadViewsTheCallersBytes) {
  const Bytes image = sampleImage();
  const tovu_reason::Outcome<tovu_elf::ImageHandle> elf =
      tovu_elf::openHandle(image.data(), image.size(), false);
  ASSERT_TRUE(elf.ok());
  // The 64-bit ELF header takes 64 bytes and the contents of `.text` follow it directly. The
  // pointer equality shows that nothing was copied.
  EXPECT_EQ(tovuELFGetSection_ci(elf.value().get(), ".text").data, image.data() + 64);
  EXPECT_EQ(tovuELFGetSectionSize_ci(elf.value().get(), ".bss"), 4096U);
}

TEST(Handle, RejectsNonImagesAndFreeIgnoresNull) {
  // The literal is split because a hex escape takes every hex digit after it, and the `E` would
  // become part of `\x7F`.
  const std::string notElf =
      "\x7F"
      "ELG-not-an-image-at-all";
  EXPECT_EQ(tovuELFLoad_ci(notElf.data(), notElf.size()), nullptr);
  EXPECT_FALSE(tovu_elf::openHandle(notElf.data(), notElf.size(), false).ok());
  EXPECT_EQ(tovuELFLoad_ci(nullptr, 0), nullptr);
  EXPECT_FALSE(tovu_elf::openHandle(nullptr, 0, false).ok());
  tovuELFFree_ci(nullptr);
}

}  // namespace
