// Attribute sections written by the GNU assembler for RISC-V (sources, flags
// and the generating script in gas/). The expected maps are worked out by hand
// from the flat scan; every case starts the same way:
//   41 | L L L L | "riscv" 00 | 01 | l l l l | ...attributes...
// reads as the items (65, first group of L, string), (0, next byte, string up
// to the end of "riscv"), (1, first group of l, string) and a tag-0 item whose
// string skip passes over the first attributes up to the first zero byte,
// which ends the arch string (tag 5). Whatever follows the arch string is what
// the comments below walk through.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "attributes/attribute_map.h"
#include "attributes/attribute_scan.h"
#include "gas/gas_sections.h"
#include "support/image_writer.h"
#include "tovu_ci_compiler.h"
#include "tovu_elf/elf_handle.h"

namespace {

using tovu_attributes::scanAttributeSection;
using tovu_test::Bytes;

struct GasCase {
  std::string name;
  absl::Span<const uint8_t> section;
  AttributeMap expected;
  ciExeInfoFlag exeInfo;
  int32_t version;
};

void PrintTo(const GasCase& c, std::ostream* out) { *out << c.name; }

// After the arch string: 74 01 | 75 80 00 | 76 05 | 77 81 00 | 78 07 |
// 79 80 80 80 90 00 | 7A 81 01 | 7B 83 00. Each odd-tag string is a ULEB128
// number that ends with its zero byte, so every item is read whole.
const AttributeMap kMarkers = {{116, {1}}, {117, {0}},         {118, {5}},    {119, {1}},
                               {120, {7}}, {121, {0x2000000}}, {122, {0x81}}, {123, {3}}};

const GasCase kCases[] = {
    // Header lengths 0x53 and 0x49: one-byte groups.
    {"markers_rv64gc", gas_sections::markers_rv64gc, kMarkers, 0x300000081, 1},
    // Header lengths 0xD3 and 0xC9: two-byte groups (D3 00, C9 00), so the
    // items fall on other header bytes, yet the tag-0 item still takes 05 as
    // its value and skips the arch string.
    {"markers_long_march", gas_sections::markers_long_march, kMarkers, 0x300000081, 1},
    // Stack_align (04 10) sits inside the skip with the arch string. Then
    // 06 01 is tag 6 with value 1, whose string skip passes over
    // 08 01 0A 0B 74 03 76 80 01 79 80 A0 80 90 00; only 7A 02 is left.
    {"standard_tags_rv32",
     gas_sections::standard_tags_rv32,
     {{122, {2}}},
     CI_EXFB_HAS_ASYNC_COPY,
     1},
    // Big-endian header lengths (00 00 00 48): tag 65 takes 0 and skips "",
    // tag 0 takes 48 and skips "riscv". Then 08 01 | 09 85 00 (5) | 0A skips
    // 0B 74 03 75 81 00 | 76 80 01 | 79 80 A0 80 90 00 | 7A 02.
    {"priv_spec_big_endian",
     gas_sections::priv_spec_big_endian,
     {{8, {1}}, {9, {5}}, {118, {0x80}}, {121, {0x2001000}}, {122, {2}}},
     CI_EXFB_HAS_ASYNC_COPY | CI_EXFB_HAS_HSE_WAIT,
     2},
};

Bytes imageWithAttributes(absl::Span<const uint8_t> section) {
  tovu_test::ImageWriter writer;
  writer.addText(".text", "code")
      .add(".riscv.attributes", Bytes(section.begin(), section.end()),
           tovu_test::kShtRiscvAttributes);
  return writer.build();
}

// True when every list of `part` is a leading part of the same tag's list in
// `whole`.
bool isLeadingPart(const AttributeMap& part, const AttributeMap& whole) {
  for (const auto& [tag, values] : part) {
    const auto found = whole.find(tag);
    if (found == whole.end() || values.size() > found->second.size()) return false;
    if (!std::equal(values.begin(), values.end(), found->second.begin())) return false;
  }
  return true;
}

class GasSectionTest : public testing::TestWithParam<GasCase> {};

TEST_P(GasSectionTest, ScanYieldsTheHandWorkedMap) {
  EXPECT_EQ(scanAttributeSection(GetParam().section).attributes, GetParam().expected);
}

// Each cut is scanned from an exactly sized heap copy, so the sanitizer build
// catches any read at or past the cut.
TEST_P(GasSectionTest, EveryTruncationScansInBoundsAndKeepsWhatCameBefore) {
  const absl::Span<const uint8_t> section = GetParam().section;
  for (size_t length = 0; length <= section.size(); ++length) {
    const std::unique_ptr<uint8_t[]> cut(new uint8_t[length]);
    std::copy(section.begin(), section.begin() + static_cast<std::ptrdiff_t>(length), cut.get());
    const AttributeMap attributes =
        scanAttributeSection(absl::MakeConstSpan(cut.get(), length)).attributes;
    EXPECT_TRUE(isLeadingPart(attributes, GetParam().expected)) << "cut at " << length;
  }
}

TEST_P(GasSectionTest, ExportedQueriesReadTheSectionOfAnImage) {
  const Bytes image = imageWithAttributes(GetParam().section);
  EXPECT_EQ(_ciGetExeInfo(image.data(), image.size()), GetParam().exeInfo);
  EXPECT_EQ(_ciGetBinaryVersion(image.data(), image.size()), GetParam().version);
}

#ifdef TOVU_GAS_OBJECT_DIR
Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
#endif

// The whole object that the assembler writes at build time, loaded as an
// image: relocatable, with symbol and string tables, 32- or 64-bit, either
// byte order. The expected map holds for any arch string shorter than 64 KiB.
TEST_P(GasSectionTest, AssembledObjectGivesTheSameAnswers) {
#ifndef TOVU_GAS_OBJECT_DIR
  GTEST_SKIP() << "riscv64-linux-gnu-as was not found when the build was configured";
#else
  const Bytes object = readFile(std::string(TOVU_GAS_OBJECT_DIR) + "/" + GetParam().name + ".o");
  ASSERT_FALSE(object.empty());
  TOVUELF* elf = tovuELFLoad_ci(object.data(), object.size());
  ASSERT_NE(elf, nullptr);
  EXPECT_EQ(parseELFAttributes(elf), GetParam().expected);
  tovuELFFree_ci(elf);
  EXPECT_EQ(_ciGetExeInfo(object.data(), object.size()), GetParam().exeInfo);
  EXPECT_EQ(_ciGetBinaryVersion(object.data(), object.size()), GetParam().version);
#endif
}

INSTANTIATE_TEST_SUITE_P(Assembler, GasSectionTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<GasCase>& test) {
                           return test.param.name;
                         });

}  // namespace
