// Debug sections as part of loading an image.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "debug_bytes.h"
#include "reason_text/reason_text.h"
#include "tovu_elf/debug_sections.h"
#include "tovu_elf/elf.h"
#include "tovu_elf/elf_handle.h"

namespace {

using tovu_elf::ByteSpan;
using tovu_elf::ELF;
using tovu_reason::Code;
using namespace tovu_test;

// The reason the image does not load, in words; empty when it loads.
std::string refusalOf(const Bytes& image) {
  const tovu_reason::Outcome<ELF> opened = ELF::open(ByteSpan(image.data(), image.size()));
  // The words are made from the reason together with the image it came from, so the two must stay
  // paired.
  return opened.ok() ? std::string() : tovu_reason::reasonText(opened.reason(), image);
}

// Callers often pass a temporary image that is gone by the time they look at the ELF, so what they
// check there must not depend on the caller's bytes. A refusal gives nullopt without a reason;
// refusalOf is for tests that need one.
std::optional<ELF> loadOf(const Bytes& image) {
  return ELF::load(ByteSpan(image.data(), image.size()));
}

// Well-formed contents of every debug section, and the same contents with
// their last byte cut off, which none of them decodes.
struct DebugSectionCase {
  // Names the section in the image, selects the member in engaged() and, with its dots replaced,
  // becomes part of the test's name.
  const char* name;
  // Must not be empty, as the tests take its last byte away, and must end exactly where its last
  // record or string ends.
  Bytes wellFormed;
  Code cutShort;  // the refusal of the contents cut short
  bool engaged(const ELF& elf) const;
};

// Whether the member that belongs to this section holds a value. A name without a line of its own
// falls through to `comment`, so a new section in debugSections() needs a line here, or its tests
// would look at the wrong member.
bool DebugSectionCase::engaged(const ELF& elf) const {
  // A std::string, so that == below compares characters and not pointers.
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

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const DebugSectionCase& c, std::ostream* out) { *out << c.name; }

// Built on the first call and shared by the parameterised tests and the tests that loop over every
// section, so a case added here is taken up by all of them.
// EveryPresentSectionIsDecodedIntoItsMember checks values from these contents and has to change
// along with them.
const std::vector<DebugSectionCase>& debugSections() {
  // Losing one byte hurts each of them in its own way. The .tovu.dbg.instr record of 4 + 1 + 1 = 6
  // bytes becomes 5; the two 4-byte words of .tovu.dbg.swp become one word and 3 bytes left over;
  // .tovu.dbg.spill and .comment lose the zero byte that ends their string.
  static const std::vector<DebugSectionCase> cases = {
      {".tovu.dbg.id", {7, 2, 1, 4, 3}, Code::kDebugIdCutShort},
      {".tovu.dbg.spill", concat({u32(16), u8(0), u8(1), cstr("t")}), Code::kDebugSpillCutShort},
      {".tovu.dbg.swp", concat({u32(16), u32(8)}), Code::kDebugSwpCutShort},
      {".tovu.dbg.instr", concat({u32(16), u8(0), u8(1)}), Code::kDebugInstrCutShort},
      {".tovu.dbg.latency", concat({u32(16), u8(0), {1, 2, 3, 4, 5}}), Code::kDebugLatencyCutShort},
      {".tovu.dbg.cfg", concat({u32(1), u32(2), u32(3), u32(4)}), Code::kDebugCfgCutShort},
      {".tovu.dbg.src", concat({u64(1), str("k"), u64(1), str("v")}), Code::kDebugSrcCutShort},
      {".tovu.dbg.sym", concat({u64(1), str("main"), u8(1), u32(0x100)}), Code::kDebugSymCutShort},
      {".comment", cstr("GCC: (tovu) 1.0"), Code::kDebugCommentCutShort},
  };
  return cases;
}

class DebugSection : public testing::TestWithParam<DebugSectionCase> {};

// The same image is built twice, differing only in the last byte of the section, so a refusal of
// the second can come only from that byte. Every way of loading must agree on it: load,
// openBorrowed and the C function.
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
  EXPECT_FALSE(ELF::openBorrowed(ByteSpan(image.data(), image.size())).ok());
  EXPECT_EQ(tovuELFLoad_ci(image.data(), image.size()), nullptr);
  const tovu_reason::Outcome<ELF> opened = ELF::openBorrowed(ByteSpan(image.data(), image.size()));
  ASSERT_FALSE(opened.ok());
  const std::string message = tovu_reason::reasonText(opened.reason(), image);
  // The names are compared, not the codes, so that a failure prints words and not two numbers.
  EXPECT_EQ(tovu_reason::codeName(opened.reason().code()), tovu_reason::codeName(c.cutShort))
      << message;
  // Found at position 0: the message has to open with this very section, which shows that the
  // refusal is not about another one.
  EXPECT_EQ(message.rfind(std::string("debug section ") + c.name + ": ", 0), 0U) << message;
}

TEST_P(DebugSection, ZeroBytesDecodeUnlessACountOrRecordIsRequired) {
  const DebugSectionCase& c = GetParam();
  const std::string n = c.name;
  // .tovu.dbg.id is a single record of 5 bytes, and .tovu.dbg.src and .tovu.dbg.sym open with an
  // 8-byte entry count, so 0 bytes are too few for these. The others are runs of records or
  // strings, for which 0 bytes mean none.
  const bool needsBytes = n == ".tovu.dbg.id" || n == ".tovu.dbg.src" || n == ".tovu.dbg.sym";
  // Two ways to have no bytes: an empty section, and a NOBITS section whose sh_size says 64
  // although the file holds nothing of it. The decoders must treat both alike.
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
      // The member holds a value even with nothing decoded: an empty section is told apart from an
      // absent one.
      EXPECT_TRUE(c.engaged(*elf));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sections, DebugSection, testing::ValuesIn(debugSections()),
                         [](const testing::TestParamInfo<DebugSectionCase>& param) {
                           // googletest allows only letters, digits and underscores in these
                           // names, so ".tovu.dbg.id" becomes "_tovu_dbg_id". The names must also
                           // differ from each other, which the replacement preserves for this
                           // table.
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
  // Both odd names begin with the real ".tovu.dbg.id", so a lookup that compared only a prefix
  // would take either for it. The second has 12 + 52 = 64 characters.
  ImageWriter writer;
  // A name of 64 bytes: one past the longest that the one-pass lookup of
  // the load compares.
  writer.addText(".text", "code")
      .addText(".tovu.dbg.ids", "not a debug section")
      .addText(".tovu.dbg.id" + std::string(52, 'x'), "not one either");
  std::optional<ELF> elf = loadOf(writer.build());
  ASSERT_TRUE(elf.has_value());
  for (const DebugSectionCase& c : debugSections()) EXPECT_FALSE(c.engaged(*elf)) << c.name;
}

TEST(DebugSections, EveryPresentSectionIsDecodedIntoItsMember) {
  // Declared outside the loop because the borrowed ELF is used while this image is still needed.
  const Bytes image = imageWithEveryDebugSection();
  for (const bool borrowed : {false, true}) {
    const ByteSpan bytes(image.data(), image.size());
    std::optional<ELF> elf = ELF::load(bytes);
    if (borrowed) {
      tovu_reason::Outcome<ELF> opened = ELF::openBorrowed(bytes);
      ASSERT_TRUE(opened.ok());
      // The ELF is moved out of the outcome into the optional, in place of the one loaded above,
      // so that the checks below serve both rounds.
      elf.emplace(std::move(opened.value()));
    }
    ASSERT_TRUE(elf.has_value());
    // The record's last two bytes, 4 and 3, read low byte first: 4 + 3 * 256 = 772.
    EXPECT_EQ(elf->idInfo->valueB, 772);
    // The key comes from the record's first five bytes, u32(16) and u8(0); the text follows after
    // one more byte and ends at its zero byte.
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
  // This section is well formed, its text being just the zero byte. The one after it announces one
  // entry but ends before the entry's 4-byte address, and that alone must refuse the image.
  writer.add(".tovu.dbg.spill", concat({u32(16), u8(0), u8(1), cstr("")}))
      .add(".tovu.dbg.sym", concat({u64(1), str("a"), u8(1)}));
  EXPECT_FALSE(loadOf(writer.build()).has_value());

  // The earlier of two malformed sections is the one refused: the later is
  // never read.
  ImageWriter two;
  // "Earlier" is meant in the load's order of decoding, not in the image's: .tovu.dbg.src is laid
  // out first here, and yet the refusal expected is that of .tovu.dbg.spill.
  two.add(".tovu.dbg.src", Bytes{1, 2, 3}).add(".tovu.dbg.spill", Bytes{1, 2});
  const Bytes image = two.build();
  const tovu_reason::Outcome<ELF> opened = ELF::open(ByteSpan(image.data(), image.size()));
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.reason().code(), Code::kDebugSpillCutShort);

  ImageWriter id;
  // One byte fewer than the record's 5.
  id.add(".tovu.dbg.id", Bytes{1, 2, 3, 4});
  EXPECT_FALSE(loadOf(id.build()).has_value());
}

// The reason places the stop in its record and at its byte.
TEST(DebugSections, RefusalsNameTheRecordAndTheByte) {
  // Ten whole records of 6 bytes fill 60 bytes, so the two stray bytes that the first case appends
  // start at 0x3c.
  Bytes tenInstr;
  for (uint32_t i = 0; i < 10; ++i) tenInstr = concat({tenInstr, u32(i), u8(0), u8(1)});
  // Offsets in the messages count from the start of the section, and records, entries and strings
  // count from 1. In the .tovu.dbg.sym case the count takes 8 bytes and entry 1 takes 8 for the
  // name's length, 1 for the name, 1 and 4, so entry 2 starts at 22, or 0x16. Its own length, name
  // and byte take 10 more, which puts the address at 0x20, where 2 of its 4 bytes are left.
  const struct {
    const char* section;
    Bytes contents;
    std::string message;
  } cases[] = {
      {".tovu.dbg.instr", concat({tenInstr, {1, 2}}),
       "debug section .tovu.dbg.instr: 2 bytes left at offset 0x3c after record 10 (records are 6 "
       "bytes)"},
      {".tovu.dbg.cfg", Bytes{1, 2, 3},
       "debug section .tovu.dbg.cfg: 3 bytes, fewer than one record (records are 16 bytes)"},
      {".tovu.dbg.id", Bytes{1, 2, 3, 4},
       "debug section .tovu.dbg.id: 4 bytes, fewer than the 5 of the record"},
      {".tovu.dbg.spill", concat({u32(16), u8(0), u8(1), cstr("t"), u32(20), u8(0)}),
       "debug section .tovu.dbg.spill: record 2 at offset 0x8 ends after 5 of its 6 fixed bytes"},
      {".tovu.dbg.spill", concat({u32(16), u8(0), u8(1), bytesOf("text")}),
       "debug section .tovu.dbg.spill: the text of record 1 at offset 0x0 has no zero byte before "
       "the end of the section at 0xa"},
      {".tovu.dbg.sym", concat({u64(2), str("a"), u8(1), u32(0x10), str("b"), u8(1), u16(0)}),
       "debug section .tovu.dbg.sym: entry 2 of 2 at offset 0x16 is cut short: a read of 4 bytes "
       "at offset 0x20 finds 2"},
      {".tovu.dbg.src", concat({u64(1), u64(1000), bytesOf("ab")}),
       "debug section .tovu.dbg.src: entry 1 of 1 at offset 0x8 is cut short: a read of 1000 "
       "bytes at offset 0x10 finds 2"},
      {".tovu.dbg.src", Bytes{1, 2, 3},
       "debug section .tovu.dbg.src: 3 bytes, fewer than the 8 of the entry count"},
      {".comment", concat({cstr("a"), bytesOf("bc")}),
       "debug section .comment: string 2 at offset 0x2 has no zero byte before the end of the "
       "section at 0x4"},
  };
  for (const auto& c : cases) {
    ImageWriter writer;
    writer.add(c.section, c.contents);
    const Bytes image = writer.build();
    EXPECT_FALSE(loadOf(image).has_value());
    // The whole message is compared, so any change of wording in the reason text has to be made in
    // the table as well.
    EXPECT_EQ(refusalOf(image), c.message);
  }
}

// An image with one debug section whose header is given: type, offset (the
// laid-out one when unset) and sh_size, and no contents of its own.
Bytes withDebugHeader(const ImageWriter& empty, const char* name, uint32_t type,
                      std::optional<uint64_t> offset, uint64_t size) {
  Section section;
  section.name = name;
  section.type = type;
  section.offset = offset;
  // Only what the header claims. The section is given no contents, so any bytes found at its
  // offset belong to other parts of the image.
  section.size = size;
  // A copy, which keeps the class and byte order of `empty` and leaves it unchanged for the next
  // case.
  ImageWriter writer(empty);
  writer.add(section);
  return writer.build();
}

// A section the file holds fewer bytes of than its sh_size says why, beside
// where the decoding stops, with the fields that show it: the reader's
// statement of the section (sh_size, sh_type, sh_offset, the image size).
TEST(DebugSections, ASectionWithFewerBytesInTheFileSaysWhy) {
  using tovu_reason::BytesShort;
  // The width of sh_offset and sh_size depends on the class and their reading on the byte order,
  // so each of the four combinations is tried.
  for (const unsigned elfClass : {32u, 64u}) {
    for (const bool bigEndian : {false, true}) {
      SCOPED_TRACE(std::to_string(elfClass) + (bigEndian ? "-bit big-endian" : "-bit"));
      const ImageWriter empty(elfClass, bigEndian);
      // A trial image, built only for its length. Offset and size are header fields of fixed
      // width, so the last case, which needs the end of the image to choose its offset, comes out
      // equally long with other values in them.
      const uint64_t imageSize = withDebugHeader(empty, ".tovu.dbg.id", kShtProgbits, 0, 5).size();
      // Each value fits its class and lies far beyond the image. The 64-bit one is 2^40, whose low
      // 32 bits are 0: a reader that dropped the upper half would see offset 0, find bytes there
      // and not report kOffsetPastEnd.
      const uint64_t past = elfClass == 32 ? 0x10000000 : 0x10000000000;
      const struct {
        Bytes image;
        Code code;
        uint32_t type;
        uint64_t size;
        uint64_t offset;
        BytesShort shortBy;
        std::string message;
      } cases[] = {
          {withDebugHeader(empty, ".tovu.dbg.id", kShtNobits, 0x40, 5), Code::kDebugIdCutShort,
           kShtNobits, 5, 0x40, BytesShort::kNobits,
           "debug section .tovu.dbg.id: 0 bytes, fewer than the 5 of the record; the section is "
           "NOBITS (sh_size 5), so it has no bytes in the file"},
          {withDebugHeader(empty, ".tovu.dbg.src", kShtNull, 0, 8), Code::kDebugSrcCutShort,
           kShtNull, 8, 0, BytesShort::kNullType,
           "debug section .tovu.dbg.src: 0 bytes, fewer than the 8 of the entry count; the "
           "section has type NULL (sh_size 8), so it has no bytes in the file"},
          {withDebugHeader(empty, ".tovu.dbg.sym", kShtProgbits, past, 8), Code::kDebugSymCutShort,
           kShtProgbits, 8, past, BytesShort::kOffsetPastEnd,
           "debug section .tovu.dbg.sym: 0 bytes, fewer than the 8 of the entry count; its "
           "sh_offset " +
               tovu_reason::hexText(past) + " is not below the image size " +
               tovu_reason::hexText(
                   withDebugHeader(empty, ".tovu.dbg.sym", kShtProgbits, past, 8).size()) +
               ", so none of its sh_size 8 bytes are in the file"},
          // The last 3 bytes of the image, the end of the section table.
          {withDebugHeader(empty, ".tovu.dbg.id", kShtProgbits, imageSize - 3, 5),
           Code::kDebugIdCutShort, kShtProgbits, 5, imageSize - 3, BytesShort::kCutByEnd,
           "debug section .tovu.dbg.id: 3 bytes, fewer than the 5 of the record; the image ends "
           "after 3 of its sh_size 5 bytes"},
      };
      for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const tovu_reason::Outcome<ELF> opened =
            ELF::open(ByteSpan(c.image.data(), c.image.size()));
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.reason().code(), c.code);
        const tovu_reason::SectionInFile& section = tovu_elf::debugStopOf(opened.reason())->section;
        // Entry 0 of a section table is the null header, so the one section added is entry 1.
        EXPECT_EQ(section.index, 1U);
        EXPECT_EQ(section.size, c.size);
        EXPECT_EQ(section.type, c.type);
        EXPECT_EQ(section.offset, c.offset);
        // The full length of the image, not the bytes the section has in it.
        EXPECT_EQ(section.imageSize, c.image.size());
        EXPECT_EQ(section.shortBy, c.shortBy);
        // In these cases the header itself is whole and only the contents are missing, so its
        // fields are as written and not zeros read in place of absent bytes.
        EXPECT_FALSE(section.headerCut());
        EXPECT_EQ(refusalOf(c.image), c.message);
      }
    }
  }
}

TEST(DebugSections, OnlyTheFirstSectionOfANameIsDecoded) {
  ImageWriter writer;
  // The second section has 3 bytes, fewer than one 16-byte record, so decoding it would refuse the
  // image. That the load succeeds shows it is passed over, not merely overwritten.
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
  // Two entries first and then one, so that an entry left over from the earlier comment would show
  // in the comparison.
  elf->setComment(tovu_elf::Comment{{"second", "third"}});
  elf->setComment(tovu_elf::Comment{{"fourth"}});
  EXPECT_EQ(elf->comment->entries, (std::vector<std::string>{"fourth"}));

  // A named const object selects the copying form, whereas the temporaries above select the moving
  // one.
  const tovu_elf::Comment copied{{"copied"}};
  elf->setComment(copied);
  EXPECT_EQ(elf->comment->entries, (std::vector<std::string>{"copied"}));

  // On an image without a comment, either form sets one; the copy leaves
  // its source as it was.
  ImageWriter plain;
  for (const bool byCopy : {false, true}) {
    SCOPED_TRACE(byCopy ? "copied" : "moved");
    // Loaded anew in each round, so that the second also starts without a comment and not with the
    // one the first round set.
    elf = loadOf(plain.build());
    ASSERT_TRUE(elf.has_value());
    EXPECT_FALSE(elf->comment.has_value());
    if (byCopy) {
      elf->setComment(copied);
      EXPECT_EQ(copied.entries, (std::vector<std::string>{"copied"}));
      ASSERT_TRUE(elf->comment.has_value());
      EXPECT_EQ(elf->comment->entries, (std::vector<std::string>{"copied"}));
    } else {
      elf->setComment(tovu_elf::Comment{{"set"}});
      ASSERT_TRUE(elf->comment.has_value());
      EXPECT_EQ(elf->comment->entries, (std::vector<std::string>{"set"}));
    }
  }
}

TEST(DebugSections, MovingLeavesTheSourceMembersEngagedAndEmpty) {
  std::optional<ELF> source = loadOf(imageWithEveryDebugSection());
  ASSERT_TRUE(source.has_value());
  // Moving from an optional moves the value inside it but leaves the optional engaged. The
  // source's members can therefore still be read through -> below, and hold what the move left of
  // their containers.
  ELF target(std::move(*source));
  // Engaged before they are read: without the check g++ -O3 sees a path
  // that reads a disengaged member and warns that it may be uninitialised.
  ASSERT_TRUE(target.symbolInfo.has_value());
  ASSERT_TRUE(target.idInfo.has_value());
  EXPECT_EQ(target.symbolInfo->entries.size(), 1U);
  EXPECT_EQ(target.idInfo->code, 7);
  // Plain numbers have nothing to hand over, so moving them leaves the source's values in place,
  // unlike the containers checked next.
  EXPECT_EQ(source->idInfo->code, 7);  // copied
  EXPECT_TRUE(source->spillInfo->entries.empty());
  EXPECT_TRUE(source->swpInfo->locs.empty());
  EXPECT_TRUE(source->latencyInfo->entries.empty());
  EXPECT_TRUE(source->controlFlowGraph->entries.empty());
  EXPECT_TRUE(source->srcInfo->entries.empty());
  EXPECT_TRUE(source->comment->entries.empty());
}

}  // namespace
