// The reading the attribute queries answer from, beside the load: for every
// debug section kind, the same images accepted and refused, with the same
// reason, and the queries' answers following that verdict.
#include "tovu_elf/loadable_section.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "debug_bytes.h"
#include "reason_text/reason_text.h"
#include "tovu_ci_compiler.h"
#include "tovu_elf/debug_sections.h"
#include "tovu_elf/elf.h"

namespace {

using tovu_elf::ByteSpan;
using tovu_elf::ELF;
using namespace tovu_test;

// Tag 116 and format version 0x2001000: flags CI_EXFB_HAS_ASYNC_COPY |
// CI_EXFB_HAS_EDMA, version 2.
const Bytes kAttributes = {116, 0, 121, 0x80, 0xA0, 0x80, 0x10};
constexpr ciExeInfoFlag kFlags = CI_EXFB_HAS_ASYNC_COPY | CI_EXFB_HAS_EDMA;

struct DebugContents {
  const char* name;
  Bytes contents;
};

Bytes imageWith(const std::vector<DebugContents>& sections) {
  ImageWriter writer;
  writer.addText(".text", "code").add(".riscv.attributes", kAttributes, kShtRiscvAttributes);
  for (const DebugContents& section : sections) writer.add(section.name, section.contents);
  return writer.build();
}

// The load and the queries' reading of one image agree: both accept it, and
// the reading finds the attribute section's bytes, or both refuse it with
// the same code, the same facts of the stop and the same words; the two
// queries answer by that verdict.
void expectAgreement(const Bytes& image) {
  const ByteSpan bytes(image.data(), image.size());
  const tovu_reason::Outcome<ELF> loaded = ELF::open(bytes);
  const tovu_reason::Outcome<ByteSpan> read = tovu_elf::loadableSection(bytes, ".riscv.attributes");
  ASSERT_EQ(read.ok(), loaded.ok());
  if (loaded.ok()) {
    EXPECT_EQ(read.value().size(), kAttributes.size());
    EXPECT_EQ(ByteSpan(read.value()), loaded.value().getSection(".riscv.attributes"));
    EXPECT_EQ(_ciGetExeInfo(image.data(), image.size()), kFlags);
    EXPECT_EQ(_ciGetBinaryVersion(image.data(), image.size()), 2);
    return;
  }
  EXPECT_EQ(read.reason().code(), loaded.reason().code());
  const tovu_reason::DebugStop* loadStop = tovu_elf::debugStopOf(loaded.reason());
  const tovu_reason::DebugStop* readStop = tovu_elf::debugStopOf(read.reason());
  ASSERT_EQ(readStop == nullptr, loadStop == nullptr);
  if (loadStop != nullptr) {
    EXPECT_EQ(readStop->shortAt, loadStop->shortAt);
    EXPECT_EQ(readStop->shortWanted, loadStop->shortWanted);
    EXPECT_EQ(readStop->records, loadStop->records);
    EXPECT_EQ(readStop->recordStart, loadStop->recordStart);
    EXPECT_EQ(readStop->announced, loadStop->announced);
    EXPECT_EQ(readStop->section.index, loadStop->section.index);
    EXPECT_EQ(readStop->section.inFile, loadStop->section.inFile);
  }
  EXPECT_EQ(tovu_reason::reasonText(read.reason(), image),
            tovu_reason::reasonText(loaded.reason(), image));
  EXPECT_EQ(_ciGetExeInfo(image.data(), image.size()), ~ciExeInfoFlag{0});
  EXPECT_EQ(_ciGetBinaryVersion(image.data(), image.size()), 0);
}

// Small well-formed contents of every kind, with two records or entries
// where the kind has more than one, so that a cut falls in the first, at the
// boundary, and in the second.
const std::vector<DebugContents>& wellFormed() {
  static const std::vector<DebugContents> sections = {
      {".tovu.dbg.id", {7, 2, 1, 4, 3}},
      {".tovu.dbg.spill",
       concat({u32(16), u8(0), u8(1), cstr("ab"), u32(20), u8(1), u8(2), cstr("")})},
      {".tovu.dbg.swp", concat({u32(16), u32(8)})},
      {".tovu.dbg.instr", concat({u32(16), u8(0), u8(1), u32(20), u8(1), u8(2)})},
      {".tovu.dbg.latency",
       concat({u32(16), u8(0), {1, 2, 3, 4, 5}, u32(16), u8(0), {6, 7, 8, 9, 10}})},
      {".tovu.dbg.cfg", concat({u32(1), u32(2), u32(3), u32(4), u32(5), u32(6), u32(7), u32(8)})},
      {".tovu.dbg.src", concat({u64(2), str("k"), u64(2), str("v"), str(""), str("j"), u64(0)})},
      {".tovu.dbg.sym", concat({u64(2), str("main"), u8(1), u32(0x100), str("b"), u8(2), u32(4)})},
      {".comment", concat({cstr("GCC: (tovu) 1.0"), cstr("")})},
  };
  return sections;
}

// Every kind cut at every byte, from none to all of its contents; the whole
// contents decode, and so do some cuts (at a record's end).
TEST(LoadableSection, AgreesWithTheLoadOnEveryCutOfEveryKind) {
  ASSERT_EQ(wellFormed().size(), tovu_elf::kDebugSections.size());
  for (const DebugContents& section : wellFormed()) {
    for (size_t length = 0; length <= section.contents.size(); ++length) {
      SCOPED_TRACE(std::string(section.name) + " cut to " + std::to_string(length) + " bytes");
      expectAgreement(imageWith(
          {{section.name, Bytes(section.contents.data(), section.contents.data() + length)}}));
    }
  }
}

TEST(LoadableSection, AgreesWithTheLoadOnSectionsWithoutContents) {
  for (const DebugContents& section : wellFormed()) {
    SCOPED_TRACE(section.name);
    ImageWriter writer;
    writer.add(".riscv.attributes", kAttributes, kShtRiscvAttributes).addNobits(section.name, 64);
    expectAgreement(writer.build());
  }
}

// A count or a length larger than the bytes hold, up to ones no string or
// sequence could hold: the load refuses by a short read before it makes
// anything of them, and so does the reading.
TEST(LoadableSection, AgreesWithTheLoadOnCountsAndLengthsPastTheBytes) {
  const uint64_t huge = std::numeric_limits<uint64_t>::max();
  const uint64_t pastString = static_cast<uint64_t>(std::string().max_size()) + 1;
  const std::vector<DebugContents> cases = {
      {".tovu.dbg.src", concat({u64(2), str("k"), u64(0)})},
      {".tovu.dbg.src", concat({u64(huge), str("k"), u64(0)})},
      {".tovu.dbg.src", concat({u64(1), str("k"), u64(huge), str("v")})},
      {".tovu.dbg.src", concat({u64(1), u64(pastString), bytesOf("k"), u64(0)})},
      {".tovu.dbg.src", concat({u64(1), u64(huge), bytesOf("k"), u64(0)})},
      {".tovu.dbg.src", concat({u64(1), str("k"), u64(1), u64(pastString), bytesOf("v")})},
      {".tovu.dbg.sym", concat({u64(3), str("a"), u8(1), u32(4)})},
      {".tovu.dbg.sym", concat({u64(huge), str("a"), u8(1), u32(4)})},
      {".tovu.dbg.sym", concat({u64(1), u64(pastString), bytesOf("a"), u8(1), u32(4)})},
      {".tovu.dbg.sym", concat({u64(1), u64(huge), bytesOf("a"), u8(1), u32(4)})},
  };
  for (const DebugContents& section : cases) {
    SCOPED_TRACE(section.name);
    const Bytes image = imageWith({section});
    EXPECT_FALSE(ELF::open(ByteSpan(image.data(), image.size())).ok());
    expectAgreement(image);
  }
}

// Of two sections of one name, the first decides, for the load and the
// reading alike; a malformed one later in the load's order is not reached
// after an earlier refusal.
TEST(LoadableSection, AgreesWithTheLoadOnSectionsOfOneNameAndTheOrder) {
  const Bytes goodCfg(16, 1);
  const Bytes cutCfg(15, 1);
  const std::vector<std::vector<DebugContents>> images = {
      {{".tovu.dbg.cfg", cutCfg}, {".tovu.dbg.cfg", goodCfg}},
      {{".tovu.dbg.cfg", goodCfg}, {".tovu.dbg.cfg", cutCfg}},
      {{".comment", bytesOf("no zero")}, {".comment", cstr("fine")}},
      {{".comment", cstr("fine")}, {".comment", bytesOf("no zero")}},
      // The load's order, not the table's: spill before src.
      {{".tovu.dbg.src", Bytes{1, 2, 3}}, {".tovu.dbg.spill", Bytes{1, 2}}},
      {{".tovu.dbg.sym", concat({u64(1), str("a"), u8(1)})}, {".tovu.dbg.id", Bytes{1, 2, 3, 4}}},
  };
  for (size_t i = 0; i < images.size(); ++i) {
    SCOPED_TRACE("image " + std::to_string(i));
    expectAgreement(imageWith(images[i]));
  }
}

// All nine well-formed at once: accepted, and the attribute section found.
TEST(LoadableSection, AcceptsEveryKindAtOnce) {
  const Bytes image = imageWith(wellFormed());
  ASSERT_TRUE(ELF::open(ByteSpan(image.data(), image.size())).ok());
  expectAgreement(image);
}

// The reading refuses a container as the load does, and an image without
// the section named gives the empty span.
TEST(LoadableSection, RefusesAContainerAsTheLoadDoesAndMissesAnAbsentSection) {
  for (const Bytes& image : {Bytes(), bytesOf("not an ELF image at all"), imageWith({})}) {
    expectAgreement(image);
  }
  ImageWriter writer;
  writer.addText(".text", "code");
  const Bytes image = writer.build();
  const tovu_reason::Outcome<ByteSpan> read =
      tovu_elf::loadableSection(ByteSpan(image.data(), image.size()), ".riscv.attributes");
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value().data(), nullptr);
  EXPECT_EQ(read.value().size(), 0U);
}

}  // namespace
