// Debug sections as part of loading an image.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "debug_bytes.h"
#include "tovu_elf/elf.h"
#include "tovu_elf/elf_handle.h"

namespace {

using tovu_elf::ByteSpan;
using tovu_elf::ELF;
using namespace tovu_test;

std::optional<ELF> loadOf(const Bytes& image) {
  return ELF::load(ByteSpan(image.data(), image.size()));
}

// Well-formed contents of every debug section, and the same contents with
// their last byte cut off, which none of them decodes.
struct DebugSectionCase {
  const char* name;
  Bytes wellFormed;
  bool engaged(const ELF& elf) const;
};

bool DebugSectionCase::engaged(const ELF& elf) const {
  const std::string n = name;
  if (n == ".tovu.dbg.id") return elf.idInfo.has_value();
  if (n == ".tovu.dbg.spill") return elf.spillInfo.has_value();
  if (n == ".tovu.dbg.swp") return elf.swpInfo.has_value();
  if (n == ".tovu.dbg.instr") return elf.instrInfo.has_value();
  if (n == ".tovu.dbg.latency") return elf.latencyInfo.has_value();
  if (n == ".tovu.dbg.cfg") return elf.controlFlowGraph.has_value();
  if (n == ".tovu.dbg.src") return elf.srcInfo.has_value();
  if (n == ".tovu.dbg.sym") return elf.symbolInfo.has_value();
  return elf.comment.has_value();
}

void PrintTo(const DebugSectionCase& c, std::ostream* out) { *out << c.name; }

const std::vector<DebugSectionCase>& debugSections() {
  static const std::vector<DebugSectionCase> cases = {
      {".tovu.dbg.id", {7, 2, 1, 4, 3}},
      {".tovu.dbg.spill", concat({u32(16), u8(0), u8(1), cstr("t")})},
      {".tovu.dbg.swp", concat({u32(16), u32(8)})},
      {".tovu.dbg.instr", concat({u32(16), u8(0), u8(1)})},
      {".tovu.dbg.latency", concat({u32(16), u8(0), {1, 2, 3, 4, 5}})},
      {".tovu.dbg.cfg", concat({u32(1), u32(2), u32(3), u32(4)})},
      {".tovu.dbg.src", concat({u64(1), str("k"), u64(1), str("v")})},
      {".tovu.dbg.sym", concat({u64(1), str("main"), u8(1), u32(0x100)})},
      {".comment", cstr("GCC: (tovu) 1.0")},
  };
  return cases;
}

class DebugSection : public testing::TestWithParam<DebugSectionCase> {};

TEST_P(DebugSection, WellFormedEngagesItsMemberAndCutShortFailsTheLoad) {
  const DebugSectionCase& c = GetParam();
  ImageWriter good;
  good.addText(".text", "code").add(c.name, c.wellFormed);
  std::optional<ELF> elf = loadOf(good.build());
  ASSERT_TRUE(elf.has_value());
  EXPECT_TRUE(c.engaged(*elf));

  ImageWriter cut;
  cut.addText(".text", "code").add(c.name, Bytes(c.wellFormed.begin(), c.wellFormed.end() - 1));
  const Bytes image = cut.build();
  EXPECT_FALSE(loadOf(image).has_value());
  EXPECT_FALSE(ELF::loadBorrowed(ByteSpan(image.data(), image.size())).has_value());
  EXPECT_EQ(tovuELFLoad_ci(image.data(), image.size()), nullptr);
}

TEST_P(DebugSection, ZeroBytesDecodeUnlessACountOrRecordIsRequired) {
  const DebugSectionCase& c = GetParam();
  const std::string n = c.name;
  const bool needsBytes = n == ".tovu.dbg.id" || n == ".tovu.dbg.src" || n == ".tovu.dbg.sym";
  for (const bool nobits : {false, true}) {
    ImageWriter writer;
    if (nobits) {
      writer.addNobits(c.name, 64);
    } else {
      writer.add(c.name, Bytes());
    }
    std::optional<ELF> elf = loadOf(writer.build());
    ASSERT_EQ(elf.has_value(), !needsBytes) << (nobits ? "nobits" : "empty");
    if (elf) {
      EXPECT_TRUE(c.engaged(*elf));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sections, DebugSection, testing::ValuesIn(debugSections()),
                         [](const testing::TestParamInfo<DebugSectionCase>& param) {
                           std::string name = param.param.name;
                           for (char& ch : name) {
                             if (ch == '.') ch = '_';
                           }
                           return name;
                         });

Bytes imageWithEveryDebugSection() {
  ImageWriter writer;
  writer.addText(".text", "code");
  for (const DebugSectionCase& c : debugSections()) writer.add(c.name, c.wellFormed);
  return writer.build();
}

TEST(DebugSections, AbsentSectionsLeaveEveryMemberEmpty) {
  ImageWriter writer;
  writer.addText(".text", "code").addText(".tovu.dbg.ids", "not a debug section");
  std::optional<ELF> elf = loadOf(writer.build());
  ASSERT_TRUE(elf.has_value());
  for (const DebugSectionCase& c : debugSections()) EXPECT_FALSE(c.engaged(*elf)) << c.name;
}

TEST(DebugSections, EveryPresentSectionIsDecodedIntoItsMember) {
  const Bytes image = imageWithEveryDebugSection();
  for (const bool borrowed : {false, true}) {
    const ByteSpan bytes(image.data(), image.size());
    std::optional<ELF> elf = borrowed ? ELF::loadBorrowed(bytes) : ELF::load(bytes);
    ASSERT_TRUE(elf.has_value());
    EXPECT_EQ(elf->idInfo->valueB, 772);
    EXPECT_EQ(elf->spillInfo->entries.at(tovu_elf::InstrLoc{16, 0}).text, "t");
    EXPECT_EQ(elf->swpInfo->locs.size(), 2U);
    EXPECT_EQ(elf->instrInfo->entries.size(), 1U);
    EXPECT_EQ(elf->latencyInfo->entries.size(), 1U);
    EXPECT_EQ(elf->controlFlowGraph->entries.size(), 1U);
    EXPECT_EQ(elf->srcInfo->entries.at("k").items, (std::vector<std::string>{"v"}));
    EXPECT_EQ(elf->symbolInfo->entries.at("main").address, 0x100U);
    EXPECT_EQ(elf->comment->entries, (std::vector<std::string>{"GCC: (tovu) 1.0"}));
  }
}

TEST(DebugSections, OneMalformedSectionFailsTheWholeLoad) {
  ImageWriter writer;
  writer.add(".tovu.dbg.spill", concat({u32(16), u8(0), u8(1), cstr("")}))
      .add(".tovu.dbg.sym", concat({u64(1), str("a"), u8(1)}));
  EXPECT_FALSE(loadOf(writer.build()).has_value());

  ImageWriter id;
  id.add(".tovu.dbg.id", Bytes{1, 2, 3, 4});
  EXPECT_FALSE(loadOf(id.build()).has_value());
}

TEST(DebugSections, OnlyTheFirstSectionOfANameIsDecoded) {
  ImageWriter writer;
  writer.add(".tovu.dbg.cfg", concat({u32(1), u32(2), u32(3), u32(4)}))
      .add(".tovu.dbg.cfg", Bytes{1, 2, 3});
  std::optional<ELF> elf = loadOf(writer.build());
  ASSERT_TRUE(elf.has_value());
  ASSERT_EQ(elf->controlFlowGraph->entries.size(), 1U);
  EXPECT_EQ(elf->controlFlowGraph->entries[0].words[3], 4U);
}

TEST(DebugSections, SetCommentReplacesTheEarlierComment) {
  ImageWriter writer;
  writer.add(".comment", cstr("first"));
  std::optional<ELF> elf = loadOf(writer.build());
  ASSERT_TRUE(elf.has_value());
  elf->setComment(tovu_elf::Comment{{"second", "third"}});
  elf->setComment(tovu_elf::Comment{{"fourth"}});
  EXPECT_EQ(elf->comment->entries, (std::vector<std::string>{"fourth"}));

  ImageWriter plain;
  elf = loadOf(plain.build());
  ASSERT_TRUE(elf.has_value());
  EXPECT_FALSE(elf->comment.has_value());
  elf->setComment(tovu_elf::Comment{{"set"}});
  EXPECT_EQ(elf->comment->entries, (std::vector<std::string>{"set"}));
}

TEST(DebugSections, MovingLeavesTheSourceMembersEngagedAndEmpty) {
  std::optional<ELF> source = loadOf(imageWithEveryDebugSection());
  ASSERT_TRUE(source.has_value());
  ELF target(std::move(*source));
  // Engaged before they are read: without the check g++ -O3 sees a path
  // that reads a disengaged member and warns that it may be uninitialised.
  ASSERT_TRUE(target.symbolInfo.has_value());
  ASSERT_TRUE(target.idInfo.has_value());
  EXPECT_EQ(target.symbolInfo->entries.size(), 1U);
  EXPECT_EQ(target.idInfo->code, 7);
  EXPECT_EQ(source->idInfo->code, 7);  // copied
  EXPECT_TRUE(source->spillInfo->entries.empty());
  EXPECT_TRUE(source->swpInfo->locs.empty());
  EXPECT_TRUE(source->latencyInfo->entries.empty());
  EXPECT_TRUE(source->controlFlowGraph->entries.empty());
  EXPECT_TRUE(source->srcInfo->entries.empty());
  EXPECT_TRUE(source->comment->entries.empty());
}

}  // namespace
