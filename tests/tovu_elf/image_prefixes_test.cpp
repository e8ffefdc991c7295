// Damaged images: every prefix of a valid image and every single-byte change
// of its headers loads or fails cleanly (the sanitizer build checks the
// "cleanly"), and a copying and a borrowing load always agree.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "debug_bytes.h"
#include "tovu_elf/elf.h"

namespace {

using tovu_elf::ByteSpan;
using tovu_elf::ELF;
using namespace tovu_test;

Bytes richImage(unsigned elfClass, bool bigEndian) {
  ImageWriter writer(elfClass, bigEndian);
  writer.addText(".text", "instructions")
      .addText(".rodata", "constants")
      .addNobits(".bss", 4096)
      .add(".tovu.dbg.id", Bytes{7, 2, 1, 4, 3})
      .add(".tovu.dbg.spill", concat({u32(16), u8(0), u8(1), cstr("t")}))
      .add(".tovu.dbg.src", concat({u64(1), str("k"), u64(1), str("v")}))
      .add(".comment", cstr("note"));
  Segment segment;
  segment.offset = writer.contentOffset(0);
  segment.filesz = 12;
  segment.memsz = 12;
  writer.addSegment(segment);
  return writer.build();
}

// Both loads of the same bytes succeed or fail together, with the same
// section results at the same offsets.
void expectLoadsAgree(const Bytes& image) {
  const ByteSpan bytes(image.data(), image.size());
  const std::optional<ELF> copied = ELF::load(bytes);
  const tovu_reason::Outcome<ELF> borrowed = ELF::openBorrowed(bytes);
  ASSERT_EQ(copied.has_value(), borrowed.ok());
  if (!copied) return;
  const tovu_elf::ElfReader& a = *copied->reader;
  const tovu_elf::ElfReader& b = *borrowed.value().reader;
  ASSERT_EQ(a.sectionCount(), b.sectionCount());
  for (size_t i = 0; i < a.sectionCount(); ++i) {
    EXPECT_EQ(a.sectionName(i), b.sectionName(i));
    EXPECT_EQ(a.sectionHeader(i).size, b.sectionHeader(i).size);
    ASSERT_EQ(a.sectionContents(i).size(), b.sectionContents(i).size());
    if (!b.sectionContents(i).empty()) {
      EXPECT_EQ(b.sectionContents(i).data() - image.data(),
                a.sectionContents(i).data() - a.image().data());
    }
  }
  EXPECT_EQ(copied->comment.has_value(), borrowed.value().comment.has_value());
  EXPECT_EQ(copied->srcInfo.has_value(), borrowed.value().srcInfo.has_value());
}

TEST(DamagedImages, EveryPrefixLoadsOrFails) {
  for (const unsigned elfClass : {32u, 64u}) {
    for (const bool bigEndian : {false, true}) {
      const Bytes image = richImage(elfClass, bigEndian);
      ASSERT_TRUE(ELF::load(ByteSpan(image.data(), image.size())).has_value());
      for (size_t size = 0; size < image.size(); ++size) {
        // Copied to a block of exactly that size, so a read past it is caught.
        const Bytes prefix(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(size));
        expectLoadsAgree(prefix);
      }
    }
  }
}

TEST(DamagedImages, EveryHeaderByteChangedLoadsOrFails) {
  for (const unsigned elfClass : {32u, 64u}) {
    const Bytes image = richImage(elfClass, false);
    for (size_t at = 0; at < image.size(); ++at) {
      for (const uint8_t value : Bytes{0x00, 0x01, 0x7F, 0x80, 0xFF}) {
        Bytes changed = image;
        changed[at] = value;
        expectLoadsAgree(changed);
      }
    }
  }
}

}  // namespace
