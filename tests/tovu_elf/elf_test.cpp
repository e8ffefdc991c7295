// The image object: loading, lookups, and how long its views live.
#include "tovu_elf/elf.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "support/image_writer.h"

namespace {

using tovu_elf::ByteSpan;
using tovu_elf::ELF;
using tovu_test::Bytes;
using tovu_test::ImageWriter;

// The span only points at the caller's bytes, so the argument has to outlive every use of the
// result.
ByteSpan spanOf(const Bytes& bytes) { return ByteSpan(bytes.data(), bytes.size()); }

std::string textOf(ByteSpan bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Contents are 12 bytes of .text and 9 of .rodata; .bss claims 4096 bytes in its header without
// storing them.
Bytes sampleImage() {
  ImageWriter writer;
  writer.addText(".text", "instructions").addText(".rodata", "constants").addNobits(".bss", 4096);
  return writer.build();
}

TEST(Load, RejectsWhatIsNotAnImage) {
  EXPECT_FALSE(ELF::load(ByteSpan()).has_value());
  EXPECT_FALSE(ELF::openBorrowed(ByteSpan()).ok());
  // The literal is split because a hex escape takes every hex digit after it, so an E straight
  // after 7F would join the escape. The fourth byte is G where the ELF magic has F, and the length
  // beyond sixteen keeps shortness from being the cause of the rejection.
  const Bytes notElf = tovu_test::bytesOf(
      "\x7F"
      "ELG and then some more bytes than sixteen");
  EXPECT_FALSE(ELF::load(spanOf(notElf)).has_value());
}

TEST(Load, CopiesTheImageSoTheCallersBytesMayGo) {
  auto image = std::make_unique<Bytes>(sampleImage());
  std::optional<ELF> elf = ELF::load(spanOf(*image));
  ASSERT_TRUE(elf.has_value());
  const ByteSpan text = elf->getSection(".text");
  EXPECT_NE(text.data(), nullptr);
  EXPECT_FALSE(text.data() >= image->data() && text.data() < image->data() + image->size());
  // Freed before the contents are read, so a view still pointing into the caller's buffer would be
  // a use after free here.
  image.reset();
  EXPECT_EQ(textOf(text), "instructions");
  EXPECT_EQ(textOf(elf->getSection(".rodata")), "constants");
}

TEST(Load, BorrowedViewsPointIntoTheCallersBytes) {
  const Bytes image = sampleImage();
  tovu_reason::Outcome<ELF> elf = ELF::openBorrowed(spanOf(image));
  ASSERT_TRUE(elf.ok());
  EXPECT_EQ(elf.value().getSection(".text").data(), image.data() + 64);  // right after the header
  EXPECT_EQ(textOf(elf.value().getSection(".text")), "instructions");
  EXPECT_EQ(elf.value().getSectionSize(".bss"), 4096U);
}

TEST(Lookup, AnswersForTheFirstSectionOfAName) {
  ImageWriter writer;
  writer.addText(".data", "first").addText(".data", "second!");
  const Bytes image = writer.build();
  std::optional<ELF> elf = ELF::load(spanOf(image));
  ASSERT_TRUE(elf.has_value());
  // The two contents differ in length, 5 bytes against 7, so the size check also shows which
  // duplicate was picked.
  EXPECT_EQ(textOf(elf->getSection(".data")), "first");
  EXPECT_EQ(elf->getSectionSize(".data"), 5U);
  EXPECT_EQ(elf->getSection(".missing").data(), nullptr);
  EXPECT_EQ(elf->getSection(".missing").size(), 0U);
  EXPECT_EQ(elf->getSectionSize(".missing"), 0U);
}

TEST(Lookup, SectionsWithoutFileContentsGiveTheEmptySpanAndTheirHeaderSize) {
  const Bytes image = sampleImage();
  std::optional<ELF> elf = ELF::load(spanOf(image));
  ASSERT_TRUE(elf.has_value());
  // The span's size and getSectionSize differ here: 0 bytes can be read, while the header still
  // reports 4096.
  EXPECT_EQ(elf->getSection(".bss").data(), nullptr);
  EXPECT_EQ(elf->getSection(".bss").size(), 0U);
  EXPECT_EQ(elf->getSectionSize(".bss"), 4096U);
}

TEST(TextSection, IsEngagedExactlyWhenTheImageHasText) {
  const Bytes withText = sampleImage();
  std::optional<ELF> elf = ELF::load(spanOf(withText));
  ASSERT_TRUE(elf.has_value());
  ASSERT_TRUE(elf->textSection.has_value());
  EXPECT_EQ(elf->textSection->data(), elf->getSection(".text").data());
  EXPECT_EQ(elf->textSection->size(), 12U);

  ImageWriter writer;
  writer.addText(".rodata", "constants");
  const Bytes withoutText = writer.build();
  elf = ELF::load(spanOf(withoutText));
  ASSERT_TRUE(elf.has_value());
  EXPECT_FALSE(elf->textSection.has_value());
  EXPECT_EQ(elf->getSection(".text").data(), nullptr);

  ImageWriter nobits;
  nobits.addNobits(".text", 64);
  const Bytes emptyText = nobits.build();
  elf = ELF::load(spanOf(emptyText));
  ASSERT_TRUE(elf.has_value());
  // Engaged means the section exists, not that it has bytes: a .text without file contents still
  // gives a null span of size 0.
  ASSERT_TRUE(elf->textSection.has_value());
  EXPECT_EQ(elf->textSection->data(), nullptr);
  EXPECT_EQ(elf->textSection->size(), 0U);
}

TEST(Move, KeepsEveryViewValidAndEmptiesTheSource) {
  const Bytes image = sampleImage();
  std::optional<ELF> loaded = ELF::load(spanOf(image));
  ASSERT_TRUE(loaded.has_value());
  // Taken before the move, so the pointer comparisons below fail if moving reallocates the image.
  const ByteSpan text = *loaded->textSection;
  const ByteSpan rodata = loaded->getSection(".rodata");

  auto moved = std::make_unique<ELF>(std::move(*loaded));
  // Moving out of the ELF leaves the optional itself engaged, so its emptied reader can still be
  // inspected.
  EXPECT_EQ(loaded->reader, nullptr);
  // Destroying the source first proves that the views depend only on the moved-to object.
  loaded.reset();
  EXPECT_EQ(moved->textSection->data(), text.data());
  EXPECT_EQ(moved->getSection(".rodata").data(), rodata.data());
  EXPECT_EQ(textOf(text), "instructions");
  EXPECT_EQ(textOf(rodata), "constants");
}

}  // namespace
