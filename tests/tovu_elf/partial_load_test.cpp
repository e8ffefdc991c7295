// The load that keeps what it read before a refusal: the same refusal as the
// load itself, with the section table as the container reader read it, the
// debug sections decoded before the stop, the records before the stop, and
// nothing after it.
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "debug_bytes.h"
#include "support/reason_facts.h"
#include "tovu_elf/debug_sections.h"
#include "tovu_elf/elf.h"
#include "tovu_elf/elf_handle.h"

namespace {

using tovu_elf::ByteSpan;
using tovu_elf::ELF;
using tovu_elf::PartialLoad;
using tovu_reason::Code;
using namespace tovu_test;

PartialLoad partlyOf(const Bytes& image) {
  return ELF::openPartly(ByteSpan(image.data(), image.size()));
}

// The records a member holds: entries, locations or strings; 1 for the
// identification record; nothing when the member is empty.
std::optional<size_t> recordsIn(const ELF& elf, size_t section) {
  switch (section) {
    case 0:
      return elf.idInfo ? std::optional<size_t>(1) : std::nullopt;
    case 1:
      return elf.spillInfo ? std::optional<size_t>(elf.spillInfo->entries.size()) : std::nullopt;
    case 2:
      return elf.swpInfo ? std::optional<size_t>(elf.swpInfo->locs.size()) : std::nullopt;
    case 3:
      return elf.instrInfo ? std::optional<size_t>(elf.instrInfo->entries.size()) : std::nullopt;
    case 4:
      return elf.latencyInfo ? std::optional<size_t>(elf.latencyInfo->entries.size())
                             : std::nullopt;
    case 5:
      return elf.controlFlowGraph ? std::optional<size_t>(elf.controlFlowGraph->entries.size())
                                  : std::nullopt;
    case 6:
      return elf.srcInfo ? std::optional<size_t>(elf.srcInfo->entries.size()) : std::nullopt;
    case 7:
      return elf.symbolInfo ? std::optional<size_t>(elf.symbolInfo->entries.size()) : std::nullopt;
    default:
      return elf.comment ? std::optional<size_t>(elf.comment->entries.size()) : std::nullopt;
  }
}

// Each debug section with two whole records and a third cut short (the
// identification record alone, cut), in the order of kDebugSections, and
// the facts of its stop.
struct CutCase {
  Bytes whole;  // decodes: two records
  Bytes cut;    // the same two and a third cut short
  uint64_t shortAt;
  uint64_t shortWanted;
  uint64_t recordsBegun;
  uint64_t recordStart;
  uint64_t announced;            // a counted section's count
  std::optional<size_t> before;  // what the member holds after the stop
};

const std::vector<CutCase>& cutCases() {
  const Bytes spill = concat({u32(16), u8(0), u8(1), cstr("a"), u32(20), u8(0), u8(2), cstr("b")});
  const Bytes instr = concat({u32(16), u8(0), u8(1), u32(20), u8(0), u8(2)});
  const Bytes latency = concat({u32(16), u8(0), {1, 2, 3, 4, 5}, u32(20), u8(0), {6, 7, 8, 9, 10}});
  const Bytes cfg = concat({u32(1), u32(2), u32(3), u32(4), u32(5), u32(6), u32(7), u32(8)});
  const Bytes src = concat({str("a"), u64(1), str("x"), str("b"), u64(0)});
  const Bytes sym = concat({str("a"), u8(1), u32(0x100), str("b"), u8(2), u32(0x200)});
  static const std::vector<CutCase> cases = {
      {{7, 2, 1, 4, 3}, {7, 2, 1}, 3, 2, 0, 0, 0, std::nullopt},
      {spill, concat({spill, u32(24), u8(0)}), 21, 1, 3, 16, 0, 2},
      {concat({u32(16), u32(8)}), concat({u32(16), u32(8), {1, 2}}), 8, 4, 3, 8, 0, 2},
      {instr, concat({instr, {1, 2, 3}}), 12, 4, 3, 12, 0, 2},
      {latency, concat({latency, u32(24), u8(0), {1}}), 26, 1, 3, 20, 0, 2},
      {cfg, concat({cfg, u32(9)}), 36, 4, 3, 32, 0, 2},
      {concat({u64(2), src}), concat({u64(3), src, str("c")}), 60, 8, 3, 51, 3, 2},
      {concat({u64(2), sym}), concat({u64(3), sym, str("c"), u8(3)}), 46, 4, 3, 36, 3, 2},
      {concat({cstr("a"), cstr("b")}), concat({cstr("a"), cstr("b"), bytesOf("c")}), 4, 2, 3, 4, 0,
       2},
  };
  return cases;
}

// An image with every debug section whole except `failing`, which is cut.
Bytes imageCutAt(size_t failing) {
  ImageWriter writer;
  writer.addText(".text", "code");
  for (size_t k = 0; k < tovu_elf::kDebugSections.size(); ++k) {
    const CutCase& c = cutCases()[k];
    writer.add(std::string(tovu_elf::kDebugSections[k].name), k == failing ? c.cut : c.whole);
  }
  return writer.build();
}

class PartialDebugLoad : public testing::TestWithParam<size_t> {};

TEST_P(PartialDebugLoad, KeepsTheSectionsBeforeTheStopAndTheRecordsBeforeIt) {
  const size_t failing = GetParam();
  const CutCase& c = cutCases()[failing];
  const Bytes image = imageCutAt(failing);
  const PartialLoad partial = partlyOf(image);

  // The refusal is the load's own.
  const tovu_reason::Outcome<ELF> opened = ELF::open(ByteSpan(image.data(), image.size()));
  ASSERT_FALSE(opened.ok());
  ASSERT_FALSE(partial.outcome.ok());
  const tovu_reason::Reason& stop = partial.outcome.reason();
  EXPECT_TRUE(tovu_reason::sameFacts(stop, opened.reason()));
  EXPECT_EQ(stop.code(), tovu_elf::kDebugSections[failing].code);
  const tovu_reason::DebugStop& at = *tovu_elf::debugStopOf(stop);
  EXPECT_EQ(at.size(), c.cut.size());
  EXPECT_EQ(at.shortAt, c.shortAt);
  EXPECT_EQ(at.shortWanted, c.shortWanted);
  EXPECT_EQ(at.records, c.recordsBegun);
  EXPECT_EQ(at.recordStart, c.recordStart);
  if (tovu_elf::kDebugSections[failing].layout == tovu_elf::DebugLayout::kCountedEntries) {
    EXPECT_EQ(at.announced, c.announced);
  }
  EXPECT_EQ(tovuELFLoad_ci(image.data(), image.size()), nullptr);

  ASSERT_TRUE(partial.elf.has_value());
  const ELF& elf = *partial.elf;
  EXPECT_EQ(elf.reader->sectionCount(), tovu_elf::kDebugSections.size() + 3);
  for (size_t k = 0; k < tovu_elf::kDebugSections.size(); ++k) {
    const std::optional<size_t> records = recordsIn(elf, k);
    if (k < failing) {
      EXPECT_EQ(records, k == 0 ? 1U : 2U) << tovu_elf::kDebugSections[k].name;
    } else if (k == failing) {
      EXPECT_EQ(records, c.before) << tovu_elf::kDebugSections[k].name;
    } else {
      EXPECT_EQ(records, std::nullopt) << tovu_elf::kDebugSections[k].name << " is not read";
    }
  }
  EXPECT_FALSE(elf.textSection.has_value());
}

INSTANTIATE_TEST_SUITE_P(EverySection, PartialDebugLoad,
                         testing::Range(size_t{0}, tovu_elf::kDebugSections.size()),
                         [](const testing::TestParamInfo<size_t>& param) {
                           std::string name(tovu_elf::kDebugSections[param.param].name);
                           for (char& ch : name) {
                             if (ch == '.') ch = '_';
                           }
                           return name;
                         });

// The records before a stop are the ones a whole section of them gives.
TEST(PartialDebugLoad, TheRecordsBeforeTheStopAreThoseOfTheWholeSection) {
  const PartialLoad partial = partlyOf(imageCutAt(7));
  ASSERT_TRUE(partial.elf.has_value());
  const tovu_elf::SymbolInfo& symbols = *partial.elf->symbolInfo;
  EXPECT_EQ(symbols.entries.at("a").address, 0x100U);
  EXPECT_EQ(symbols.entries.at("b").kind, 2U);
  EXPECT_EQ(partial.elf->srcInfo->entries.at("a").items, (std::vector<std::string>{"x"}));

  const PartialLoad comment = partlyOf(imageCutAt(8));
  ASSERT_TRUE(comment.elf.has_value());
  EXPECT_EQ(comment.elf->comment->entries, (std::vector<std::string>{"a", "b"}));
}

// A counted section whose count is cut has no entry before its stop.
TEST(PartialDebugLoad, ACutCountLeavesTheMemberEmpty) {
  const Bytes image = ImageWriter().add(".tovu.dbg.sym", Bytes{1, 2, 3}).build();
  const PartialLoad partial = partlyOf(image);
  ASSERT_FALSE(partial.outcome.ok());
  EXPECT_EQ(partial.outcome.reason().code(), Code::kDebugSymCutShort);
  EXPECT_EQ(tovu_elf::debugStopOf(partial.outcome.reason())->records, 0U);
  ASSERT_TRUE(partial.elf.has_value());
  EXPECT_FALSE(partial.elf->symbolInfo.has_value());
}

TEST(PartialLoad, AnImageThatLoadsIsTheLoadsObject) {
  const Bytes image = imageCutAt(tovu_elf::kDebugSections.size());
  const PartialLoad partial = partlyOf(image);
  ASSERT_TRUE(partial.outcome.ok());
  ASSERT_TRUE(partial.elf.has_value());
  for (size_t k = 0; k < tovu_elf::kDebugSections.size(); ++k) {
    EXPECT_EQ(recordsIn(*partial.elf, k), k == 0 ? 1U : 2U);
  }
  ASSERT_TRUE(partial.elf->textSection.has_value());
  EXPECT_EQ(partial.elf->textSection->size(), 4U);
}

// A container refused after its section table was read keeps the table:
// unnamed when e_shstrndx is outside it, named when only e_phoff is wrong.
// One refused before a header is accepted has none.
TEST(PartialLoad, TheContainersTableAsFarAsItWasRead) {
  ImageWriter writer;
  writer.add(".tovu.dbg.id", {7, 2, 1, 4, 3}).addNobits(".bss", 64);
  const Bytes good = writer.build();

  HeaderOverrides outside;
  outside.shstrndx = 9;
  const Bytes unnamed = ImageWriter(writer).override(outside).build();
  const PartialLoad shstrndx = partlyOf(unnamed);
  ASSERT_FALSE(shstrndx.outcome.ok());
  const tovu_reason::Reason& refusal = shstrndx.outcome.reason();
  EXPECT_TRUE(tovu_reason::sameFacts(refusal,
                                     ELF::open(ByteSpan(unnamed.data(), unnamed.size())).reason()));
  EXPECT_EQ(refusal.code(), Code::kContainerShstrndxOutsideTable);
  EXPECT_EQ(refusal.get<tovu_reason::ShstrndxOutsideTable>()->shstrndx, 9U);
  EXPECT_EQ(refusal.get<tovu_reason::ShstrndxOutsideTable>()->entries, 4U);
  ASSERT_TRUE(shstrndx.elf.has_value());
  const tovu_elf::ElfReader& table = *shstrndx.elf->reader;
  ASSERT_EQ(table.sectionCount(), 4U);
  EXPECT_EQ(table.sectionHeader(1).size, 5U);
  EXPECT_EQ(table.sectionHeader(2).type, kShtNobits);
  EXPECT_EQ(table.sectionHeader(2).size, 64U);
  EXPECT_EQ(table.sectionHeader(3).type, kShtStrtab);
  for (size_t i = 0; i < table.sectionCount(); ++i) {
    EXPECT_EQ(table.sectionName(i), "") << i;
  }
  EXPECT_FALSE(shstrndx.elf->idInfo.has_value());

  HeaderOverrides farPhoff;
  farPhoff.phoff = good.size();
  const Bytes phoff = ImageWriter(writer).override(farPhoff).build();
  const PartialLoad named = partlyOf(phoff);
  ASSERT_FALSE(named.outcome.ok());
  EXPECT_EQ(named.outcome.reason().code(), Code::kContainerPhoffOutsideImage);
  ASSERT_TRUE(named.elf.has_value());
  EXPECT_EQ(named.elf->reader->sectionName(1), ".tovu.dbg.id");
  EXPECT_EQ(named.elf->reader->sectionName(2), ".bss");

  for (const Bytes& before :
       {Bytes(10, 0x7f), bytesOf("this is not a device image"), truncated(good, 20)}) {
    const PartialLoad none = partlyOf(before);
    ASSERT_FALSE(none.outcome.ok());
    EXPECT_FALSE(none.elf.has_value()) << static_cast<int>(none.outcome.reason().code());
  }
}

}  // namespace
