// The binary version and flag word read from a kernel's image copy, as diff
// reads them, against what _ciGetBinaryVersion and _ciGetExeInfo answer of
// the image itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "image/kernel_image.h"
#include "support/image_writer.h"
#include "support/kernel_image.h"
#include "tool_runner.h"
#include "tovu_ci_compiler.h"
#include "tovu_elf/elf_reader.h"

namespace tovu_test {
namespace {

struct QueryCase {
  std::string name;
  Bytes image;
};

void PrintTo(const QueryCase& c, std::ostream* out) { *out << c.name; }

Bytes kernelWith(std::optional<Bytes> attributes, std::vector<Section> extra = {}) {
  KernelImage image;
  image.attributes = std::move(attributes);
  image.extra = std::move(extra);
  return buildKernelImage(image);
}

Section attributeSection(Bytes data, uint32_t type) {
  Section section;
  section.name = ".riscv.attributes";
  section.data = std::move(data);
  section.type = type;
  return section;
}

std::vector<QueryCase> queryCases() {
  const Section secondAttributes =
      attributeSection({0x79, 0x80, 0x80, 0x80, 0x10}, kShtRiscvAttributes);
  Section nobitsAttributes = attributeSection({}, kShtNobits);
  nobitsAttributes.size = 16;
  return {
      {"Sample", readBytes(TOVU_SAMPLE_IMAGE)},
      {"Rebuilt", readBytes(TOVU_REBUILT_IMAGE)},
      {"NoAttributeSection", kernelWith(std::nullopt)},
      {"EmptyAttributeSection", kernelWith(Bytes{})},
      {"AttributeSectionWithoutContents", kernelWith(std::nullopt, {nobitsAttributes})},
      {"MarkersWithoutVersion", kernelWith(Bytes{0x74, 0x00, 0x76, 0x05})},
      {"ExplicitWordAndVersion2",
       kernelWith(Bytes{0x7A, 0x81, 0x01, 0x7B, 0x03, 0x79, 0x80, 0xA0, 0x80, 0x10})},
      {"UnlistedVersion", kernelWith(Bytes{0x79, 0x81, 0xA0, 0x80, 0x10})},
      {"FirstOfTwoSections", kernelWith(Bytes{0x79, 0x80, 0xA0, 0x80, 0x10}, {secondAttributes})},
      {"CutShortValue", kernelWith(Bytes{0x74, 0x00, 0x79, 0x80})},
  };
}

class QueryReadingTest : public testing::TestWithParam<QueryCase> {};

TEST_P(QueryReadingTest, AnswersAsTheExportedQueries) {
  const Bytes& image = GetParam().image;
  const tovu_tool::KernelCreation creation = tovu_tool::createKernel(image);
  ASSERT_NE(creation.linkOut, nullptr) << "the case must make a kernel";
  const tovu_tool::KernelBlocks blocks = tovu_tool::kernelBlocks(*creation.linkOut);
  const std::unique_ptr<tovu_elf::ElfReader> reader = tovu_elf::ElfReader::overBytes(
      tovu_elf::ByteSpan(blocks.imageCopy.data(), blocks.imageCopy.size()));
  ASSERT_TRUE(reader->read().ok());
  const tovu_tool::ImageQueries queries = tovu_tool::queryReading(*reader);
  EXPECT_EQ(queries.binaryVersion, _ciGetBinaryVersion(image.data(), image.size()));
  EXPECT_EQ(queries.exeInfo, _ciGetExeInfo(image.data(), image.size()));
}

INSTANTIATE_TEST_SUITE_P(Kernels, QueryReadingTest, testing::ValuesIn(queryCases()),
                         [](const testing::TestParamInfo<QueryCase>& test) {
                           return test.param.name;
                         });

}  // namespace
}  // namespace tovu_test
