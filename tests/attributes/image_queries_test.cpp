// The exported queries over whole device images.
#include <gtest/gtest.h>

#include <string>

#include "support/image_writer.h"
#include "tovu_ci_compiler.h"

namespace {

using tovu_test::Bytes;
using tovu_test::ImageWriter;

// The flag word expected when no attribute gets stored; the version is then 0.
constexpr ciExeInfoFlag kAllOnes = ~ciExeInfoFlag{0};

struct ImageCase {
  std::string name;
  Bytes image;
  ciExeInfoFlag exeInfo;
  int32_t version;
};

void PrintTo(const ImageCase& c, std::ostream* out) { *out << c.name; }

// The code section is added first, so the attribute section has to be found behind another one.
Bytes withAttributes(Bytes section) {
  ImageWriter writer;
  writer.addText(".text", "code")
      .add(".riscv.attributes", std::move(section), tovu_test::kShtRiscvAttributes);
  return writer.build();
}

Bytes withoutAttributes() {
  ImageWriter writer;
  writer.addText(".text", "code");
  return writer.build();
}

Bytes withNobitsAttributes() {
  ImageWriter writer;
  // A NOBITS section states a size but occupies no bytes in the file, so the 16 does not mean
  // there is something to scan.
  writer.addNobits(".riscv.attributes", 16);
  return writer.build();
}

// Only the first section of a name counts.
Bytes withTwoAttributeSections() {
  // The first value decodes to 0x20 << 7 | 0x10 << 21 = 0x2001000, version 2, and the second to
  // 0x2000000, version 1. The smallest value decides, so merging both sections would give 1.
  ImageWriter writer;
  writer.add(".riscv.attributes", {0x79, 0x80, 0xA0, 0x80, 0x10}, tovu_test::kShtRiscvAttributes)
      .add(".riscv.attributes", {0x79, 0x80, 0x80, 0x80, 0x10}, tovu_test::kShtRiscvAttributes);
  return writer.build();
}

// The section's header says 64 bytes but the image ends 5 bytes into it: only
// the bytes that exist are scanned, and the value cut by the end is not stored.
Bytes withSectionCutByImageEnd() {
  tovu_test::Section section;
  section.name = ".riscv.attributes";
  section.type = tovu_test::kShtRiscvAttributes;
  section.size = 64;
  ImageWriter writer;
  writer.add(section);
  Bytes image = writer.build();
  // Must be read before the tail is appended: the old end of the image is where the section's
  // contents will start.
  const uint64_t contents = image.size();
  const Bytes tail = {0x74, 0x00, 0x79, 0x80, 0xA0};
  image.insert(image.end(), tail.begin(), tail.end());
  // Two 4-byte fields (name, type) and two 8-byte ones (flags, address) precede it.
  constexpr uint64_t kShOffsetField = 24;  // sh_offset in a 64-bit section header
  // Header 0 is the null section, so the one added section has header 1. The item 74 00 is
  // complete and gives EDMA; the last byte, 0xA0, still has its continuation bit set, so no
  // version is stored and the answer is 1.
  tovu_test::putField(image, writer.sectionHeaderOffset(1) + kShOffsetField, 8, contents, false);
  return image;
}

class ImageQueryTest : public testing::TestWithParam<ImageCase> {};

TEST_P(ImageQueryTest, GivesExeInfoAndVersion) {
  const Bytes& image = GetParam().image;
  EXPECT_EQ(_ciGetExeInfo(image.data(), image.size()), GetParam().exeInfo);
  EXPECT_EQ(_ciGetBinaryVersion(image.data(), image.size()), GetParam().version);
}

// In NothingStored, 0x74 and 0x79 are not tags: the first is the string of tag 5, the second the
// value of tag 4. In UnlistedVersion the value is 0x2001001, one more than a listed version, which
// gives 0 but leaves the async flag set.
INSTANTIATE_TEST_SUITE_P(
    Images, ImageQueryTest,
    testing::Values(
        ImageCase{"EmptyBuffer", {}, kAllOnes, 0},
        ImageCase{"NotAnImage", tovu_test::bytesOf("not an ELF image at all"), kAllOnes, 0},
        ImageCase{"NoAttributeSection", withoutAttributes(), kAllOnes, 0},
        ImageCase{"EmptyAttributeSection", withAttributes({}), kAllOnes, 0},
        ImageCase{"AttributeSectionWithoutContents", withNobitsAttributes(), kAllOnes, 0},
        ImageCase{"NothingStored", withAttributes({0x05, 0x74, 0x00, 0x04, 0x79, 0x00}), kAllOnes,
                  0},
        ImageCase{"MarkersWithoutVersion", withAttributes({0x74, 0x00, 0x76, 0x05}), 0x16, 1},
        ImageCase{"ExplicitWordAndVersion2",
                  withAttributes({0x7A, 0x81, 0x01, 0x7B, 0x03, 0x79, 0x80, 0xA0, 0x80, 0x10}),
                  0x300000081, 2},
        ImageCase{"UnlistedVersion", withAttributes({0x79, 0x81, 0xA0, 0x80, 0x10}),
                  CI_EXFB_HAS_ASYNC_COPY, 0},
        ImageCase{"FirstOfTwoSections", withTwoAttributeSections(), CI_EXFB_HAS_ASYNC_COPY, 2},
        ImageCase{"SectionCutByImageEnd", withSectionCutByImageEnd(),
                  CI_EXFB_HAS_ASYNC_COPY | CI_EXFB_HAS_EDMA, 1}),
    [](const testing::TestParamInfo<ImageCase>& test) { return test.param.name; });

// An empty vector may or may not hand out a null pointer, so the EmptyBuffer case does not settle
// this one.
TEST(ImageQuery, NullBufferIsNotAnImage) {
  EXPECT_EQ(_ciGetExeInfo(nullptr, 0), kAllOnes);
  EXPECT_EQ(_ciGetBinaryVersion(nullptr, 0), 0);
}

TEST(ImageQuery, LeavesTheCallersBytesAsTheyWere) {
  const Bytes image = withAttributes({0x74, 0x00, 0x79, 0x80, 0x80, 0x80, 0x10});
  const Bytes before = image;
  EXPECT_EQ(_ciGetExeInfo(image.data(), image.size()), CI_EXFB_HAS_ASYNC_COPY | CI_EXFB_HAS_EDMA);
  EXPECT_EQ(_ciGetBinaryVersion(image.data(), image.size()), 1);
  EXPECT_EQ(image, before);
}

}  // namespace
