#include "attributes/attribute_scan.h"

#include <gtest/gtest.h>

#include "reason_text/reason_text.h"
#include "support/image_writer.h"
#include "tovu_elf/elf_handle.h"

#include <string>
#include <vector>

namespace {

using tovu_attributes::AttributeCut;
using tovu_attributes::AttributeScan;
using tovu_attributes::scanAttributeSection;
using tovu_attributes::scanELFAttributes;
using tovu_test::Bytes;

// The scan over an exactly sized heap copy, so that a read past the end is
// caught by the address sanitizer.
AttributeMap scan(const Bytes& section) {
  const Bytes copy(section);
  return scanAttributeSection(absl::MakeConstSpan(copy)).attributes;
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

struct ScanCase {
  std::string name;
  Bytes section;
  AttributeMap expected;
};

void PrintTo(const ScanCase& c, std::ostream* out) { *out << c.name; }

class ScanTest : public testing::TestWithParam<ScanCase> {};

TEST_P(ScanTest, YieldsTheMapOfTheFlatScan) {
  EXPECT_EQ(scan(GetParam().section), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Items, ScanTest,
    testing::Values(
        ScanCase{"Empty", {}, {}},
        ScanCase{"MultiByteVersion", {0x79, 0x80, 0x80, 0x80, 0x10}, {{121, {0x2000000}}}},
        // Tag 4 skips "abc"; 116 stores 0 like any value; tag 5 takes 0x72
        // as its value and then skips the string 76 00.
        ScanCase{"StringTagsAndUnstoredTag",
                 {0x04, 0x61, 0x62, 0x63, 0x00, 0x74, 0x00, 0x76, 0x05, 0x05, 0x72, 0x76, 0x00},
                 {{116, {0}}, {118, {5}}}},
        // 0x76 lies inside the string that tag 10 skips and is never seen.
        ScanCase{"TagInsideSkippedString", {0x0A, 0x76, 0x05, 0x00, 0x78, 0x02}, {{120, {2}}}},
        ScanCase{
            "RepeatedTagKeepsOrderAndDuplicates",
            {0x79, 0x80, 0xA0, 0x80, 0x10, 0x74, 0x01, 0x79, 0x80, 0x80, 0x80, 0x10, 0x74, 0x01},
            {{121, {0x2001000, 0x2000000}}, {116, {1, 1}}}},
        ScanCase{"EveryStoredTag",
                 {0x08, 0x01, 0x09, 0x02, 0x74, 0x03, 0x75, 0x04, 0x76, 0x05,
                  0x77, 0x06, 0x78, 0x07, 0x79, 0x08, 0x7A, 0x09, 0x7B, 0x0A},
                 {{8, {1}},
                  {9, {2}},
                  {116, {3}},
                  {117, {4}},
                  {118, {5}},
                  {119, {6}},
                  {120, {7}},
                  {121, {8}},
                  {122, {9}},
                  {123, {10}}}},
        // Neighbours of the stored range take a value and a string; a tag
        // written in two bytes is the same tag.
        ScanCase{"NeighbourTagsAndLongTag",
                 {0x73, 0x01, 0x00, 0x7C, 0x01, 0x00, 0xF4, 0x00, 0x2A},
                 {{116, {42}}}},
        // The psABI header is read as items (65, 0x20, ""), (0, 0, "riscv"),
        // (1, 0x16, ""); the tag-0 item made of the next two zero bytes then
        // skips a string that runs to the end of the section.
        ScanCase{"StandardHeaderSwallowsWhatFollows",
                 {0x41, 0x20, 0x00, 0x00, 0x00, 0x72, 0x69, 0x73, 0x63, 0x76, 0x00, 0x01,
                  0x16, 0x00, 0x00, 0x00, 0x79, 0x80, 0xA0, 0x80, 0x10, 0x74, 0x01},
                 {}}),
    [](const testing::TestParamInfo<ScanCase>& test) { return test.param.name; });

// The value of tag 121 is a ten-byte encoding: nine continuation bytes, then
// the tenth byte under test, then `after`. What follows shows how many bytes
// the decoder counted: with *n = 9 the tenth byte starts the next item.
struct TenthByteCase {
  std::string name;
  uint8_t lowBytes;
  uint8_t tenth;
  Bytes after;
  AttributeMap expected;
};

void PrintTo(const TenthByteCase& c, std::ostream* out) { *out << c.name; }

class TenthByteTest : public testing::TestWithParam<TenthByteCase> {};

TEST_P(TenthByteTest, DecidesValueAndLength) {
  const TenthByteCase& c = GetParam();
  const Bytes section = concat({{0x79}, Bytes(9, c.lowBytes), {c.tenth}, c.after});
  EXPECT_EQ(scan(section), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Decoder, TenthByteTest,
    testing::Values(
        // Bits 0x7E set, top bit clear: value 0, nine bytes; 0x74 is tag 116.
        TenthByteCase{"WideBitsEndBeforeTenth", 0xFF, 0x74, {0x05}, {{121, {0}}, {116, {5}}}},
        TenthByteCase{"BitOneAloneEndsBeforeTenth", 0xFF, 0x02, {0x01, 0x00}, {{121, {0}}}},
        // Bits 0x7E set with the top bit set: still nine bytes, so F4 00 is a
        // two-byte tag 116. Counting ten would read tag 0 and lose 116.
        TenthByteCase{
            "WideBitsWinOverContinuation", 0xFF, 0xF4, {0x00, 0x05}, {{121, {0}}, {116, {5}}}},
        // FE starts tag FE 74 (not stored), which takes 05 and skips "";
        // then 118 stores 3. Counting ten would make 74 the tag 116.
        TenthByteCase{"AllBitsSetEndsBeforeTenth",
                      0xFF,
                      0xFE,
                      {0x74, 0x05, 0x00, 0x76, 0x03},
                      {{121, {0}}, {118, {3}}}},
        // Continuation without value bits: value 0, ten bytes, no eleventh
        // byte read, so 0x74 is the next tag.
        TenthByteCase{
            "ContinuationEndsAtTenth", 0xFF, 0x80, {0x74, 0x05}, {{121, {0}}, {116, {5}}}},
        TenthByteCase{
            "ContinuationWithBit63EndsAtTenth", 0xFF, 0x81, {0x74, 0x05}, {{121, {0}}, {116, {5}}}},
        TenthByteCase{"ZeroTenthEndsNormally",
                      0xFF,
                      0x00,
                      {0x74, 0x05},
                      {{121, {0x7FFFFFFFFFFFFFFF}}, {116, {5}}}},
        TenthByteCase{"OneTenthEndsNormally",
                      0xFF,
                      0x01,
                      {0x74, 0x05},
                      {{121, {0xFFFFFFFFFFFFFFFF}}, {116, {5}}}},
        TenthByteCase{"OneTenthIsBit63Alone",
                      0x80,
                      0x01,
                      {0x74, 0x05},
                      {{121, {0x8000000000000000}}, {116, {5}}}}),
    [](const testing::TestParamInfo<TenthByteCase>& test) { return test.param.name; });

TEST(ScanTest, TenByteTagIsTheTag) {
  // 116 written in ten bytes: F4 80 80 80 80 80 80 80 80 00, then its value.
  const Bytes section = concat({{0xF4}, Bytes(8, 0x80), {0x00, 0x07}});
  EXPECT_EQ(scan(section), (AttributeMap{{116, {7}}}));
}

// Items cut by the end of the section: what was complete stays, the cut item
// stores nothing, and nothing at or past the end is read (sanitizer build).
// The stop says which part of which item was cut.
TEST(ScanTest, CutItemEndsTheScanAndKeepsEarlierValues) {
  using Cut = AttributeCut;
  const Bytes stored = {0x74, 0x01};
  const struct {
    const char* what;
    Bytes tail;
    Cut cut;
    uint64_t tag;
    uint64_t cutOffset;
  } cuts[] = {
      {"tag cut after a continuation byte", {0xF4}, Cut::kTag, 0, 2},
      {"stored tag without value", {0x79}, Cut::kValue, 121, 3},
      {"value cut after a continuation byte", {0x79, 0x80, 0x80}, Cut::kValue, 121, 3},
      {"nine continuation bytes of a value", concat({{0x79}, Bytes(9, 0xFF)}), Cut::kValue, 121, 3},
      {"unstored tag without value", {0x05}, Cut::kValue, 5, 3},
      {"value without the string after it", {0x05, 0x72}, Cut::kString, 5, 4},
      {"string without zero byte", {0x05, 0x72, 0x76, 0x36}, Cut::kString, 5, 4},
      {"string tag without string", {0x04}, Cut::kString, 4, 3},
      {"string tag with unterminated string", {0x0A, 0x61, 0x62}, Cut::kString, 10, 3},
  };
  for (const auto& cut : cuts) {
    SCOPED_TRACE(cut.what);
    const Bytes section = concat({stored, cut.tail});
    const AttributeScan scanned = scanAttributeSection(absl::MakeConstSpan(section));
    EXPECT_EQ(scanned.attributes, (AttributeMap{{116, {1}}}));
    ASSERT_TRUE(scanned.note.has_value());
    const tovu_reason::Reason& stop = *scanned.note;
    const auto* facts = stop.get<tovu_reason::AttributeScanStoppedEarly>();
    ASSERT_NE(facts, nullptr);
    EXPECT_EQ(facts->cut, cut.cut);
    EXPECT_EQ(facts->itemOffset, 2U);
    if (cut.cut != Cut::kTag) {
      EXPECT_EQ(facts->tag, cut.tag);
    }
    EXPECT_EQ(facts->cutOffset, cut.cutOffset);
    EXPECT_EQ(facts->sectionSize, section.size());
    EXPECT_EQ(scan(section), (AttributeMap{{116, {1}}}));
  }
}

TEST(ScanTest, AWholeScanLeavesNoStop) {
  EXPECT_FALSE(scanAttributeSection(absl::MakeConstSpan(Bytes{0x74, 0x01, 0x04, 0x00})).note);
}

// The companion notes the stop beside the map; it is never a refusal. A
// section the image cuts is scanned as far as the file holds it, and the
// note gives its sh_size beside the bytes scanned.
TEST(ParseAttributes, NotesAScanThatStoppedEarly) {
  for (const unsigned elfClass : {32u, 64u}) {
    for (const bool bigEndian : {false, true}) {
      SCOPED_TRACE(std::to_string(elfClass) + (bigEndian ? " big-endian" : ""));
      tovu_test::ImageWriter whole(elfClass, bigEndian);
      whole.add(".riscv.attributes", Bytes{0x74, 0x01});
      tovu_test::ImageWriter stopped(elfClass, bigEndian);
      stopped.add(".riscv.attributes", Bytes{0x74, 0x01, 0x05, 0x72, 0x76});
      // sh_size 5 over the last 3 bytes of the image.
      Bytes cut = whole.build();
      const uint64_t at = cut.size();
      cut.insert(cut.end(), {0x74, 0x01, 0x05});
      const unsigned width = elfClass == 32 ? 4 : 8;
      const uint64_t header = whole.sectionHeaderOffset(1);
      tovu_test::putField(cut, header + (elfClass == 32 ? 16 : 24), width, at, bigEndian);
      tovu_test::putField(cut, header + (elfClass == 32 ? 20 : 32), width, 5, bigEndian);
      const struct {
        Bytes image;
        uint64_t sectionSize;  // scanned
        uint64_t headerSize;   // sh_size
        std::string note;      // empty: none
      } cases[] = {
          {whole.build(), 2, 2, ""},
          {stopped.build(), 5, 5,
           "attribute scan stopped at the item at offset 0x2 of the 0x5-byte section: the string "
           "of tag 5 at offset 0x4 has no zero byte before the end of the section"},
          {cut, 3, 5,
           "attribute scan stopped at the item at offset 0x2 of the section's 0x3 bytes in the "
           "file (sh_size 0x5, cut by the end of the image): the ULEB128 value of tag 5 runs past "
           "the end of the section"},
      };
      for (const auto& c : cases) {
        TOVUELF* elf = tovuELFLoad_ci(c.image.data(), c.image.size());
        ASSERT_NE(elf, nullptr);
        const AttributeScan scanned = scanELFAttributes(elf);
        EXPECT_EQ(scanned.attributes, (AttributeMap{{116, {1}}}));
        EXPECT_EQ(parseELFAttributes(elf), (AttributeMap{{116, {1}}}));
        if (!c.note.empty()) {
          ASSERT_TRUE(scanned.note.has_value());
          const auto* facts = scanned.note->get<tovu_reason::AttributeScanStoppedEarly>();
          ASSERT_NE(facts, nullptr);
          EXPECT_EQ(facts->sectionSize, c.sectionSize);
          EXPECT_EQ(facts->headerSize, c.headerSize);
          EXPECT_EQ(tovu_reason::reasonText(*scanned.note, c.image), c.note);
        } else {
          EXPECT_FALSE(scanned.note.has_value());
        }
        tovuELFFree_ci(elf);
      }
    }
  }
}

TEST(ScanTest, NullSectionIsEmpty) {
  EXPECT_TRUE(scanAttributeSection(absl::Span<const uint8_t>()).attributes.empty());
}

}  // namespace
