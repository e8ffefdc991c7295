// The attribute queries beside failing allocations: the blocks a query
// takes, and its answers where the load of the same image runs out of
// memory.
//
// Under the address sanitizer a leak on any of these failure paths fails the
// run.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "attributes/image_attributes.h"
#include "support/failing_allocator.h"
#include "support/kernel_image.h"
#include "tovu_ci_compiler.h"
#include "tovu_elf/elf_handle.h"

namespace {

using tovu_reason::Code;
using tovu_test::Bytes;
using tovu_test::KernelImage;

// Debug sections of `records` records each (src and sym `records` entries),
// every one of which decodes: the records the load builds grow with them.
std::vector<tovu_test::Section> debugSections(uint32_t records) {
  using tovu_test::concat;
  using tovu_test::littleEndian;
  const auto str = [](const std::string& text) {
    return concat({littleEndian(text.size(), 8), tovu_test::bytesOf(text)});
  };
  Bytes spill, swp, instr, latency, cfg, src = littleEndian(records, 8),
                                         sym = littleEndian(records, 8), comment;
  for (uint32_t i = 0; i < records; ++i) {
    const Bytes loc = concat({littleEndian(16 * i, 4), {0}});
    spill = concat({spill, loc, {1}, tovu_test::bytesOf("a spill text past a short string"), {0}});
    swp = concat({swp, littleEndian(i, 4)});
    instr = concat({instr, loc, {2}});
    latency = concat({latency, loc, {1, 2, 3, 4, 5}});
    cfg = concat({cfg, littleEndian(i, 8), littleEndian(i, 8)});
    const std::string key = "file_" + std::to_string(i) + "_with_a_long_name.c";
    src = concat({src, str(key), littleEndian(1, 8), str("a source line longer than short")});
    sym = concat({sym, str("symbol_" + key), {1}, littleEndian(i, 4)});
    comment = concat({comment, tovu_test::bytesOf("a comment of a longer kind, " + key), {0}});
  }
  std::vector<tovu_test::Section> sections;
  const std::pair<const char*, Bytes*> all[] = {
      {".tovu.dbg.id", nullptr},   {".tovu.dbg.spill", &spill},     {".tovu.dbg.swp", &swp},
      {".tovu.dbg.instr", &instr}, {".tovu.dbg.latency", &latency}, {".tovu.dbg.cfg", &cfg},
      {".tovu.dbg.src", &src},     {".tovu.dbg.sym", &sym},         {".comment", &comment}};
  for (const auto& [name, contents] : all) {
    tovu_test::Section section;
    section.name = name;
    section.data = contents == nullptr ? Bytes{7, 2, 1, 4, 3} : *contents;
    sections.push_back(section);
  }
  return sections;
}

// A kernel image with tags 116, 118 and 121, `debugRecords` records in each
// debug section (none: no debug section) and `padding` more sections.
Bytes queryImage(uint32_t debugRecords, uint32_t padding) {
  KernelImage image;
  image.attributes = Bytes{116, 0, 118, 5, 121, 0x80, 0x80, 0x80, 0x10};
  if (debugRecords != 0) image.extra = debugSections(debugRecords);
  for (uint32_t i = 0; i < padding; ++i) {
    tovu_test::Section section;
    section.name = ".pad." + std::to_string(i);
    section.data = Bytes{1, 2, 3, 4};
    image.extra.push_back(section);
  }
  return tovu_test::buildKernelImage(image);
}

constexpr ciExeInfoFlag kQueryImageFlags =
    CI_EXFB_HAS_ASYNC_COPY | CI_EXFB_HAS_EDMA | CI_EXFB_HAS_HSE_WAIT;

// The attribute queries with each allocation failing in turn. A query reads
// the image in place; the reader's section table lives on the query's stack
// for an image of up to 64 sections, and beyond that on the heap, one block
// however many sections and debug records the image holds. When that block
// is not there, the query answers as for an image without attributes, and
// the reason under it is the allocation.
TEST(AttributeQueryAllocationFailure, AtMostOneAllocationWhateverTheImageHolds) {
  const struct {
    const char* name;
    Bytes image;
    unsigned long allocations;
  } images[] = {{"no debug sections", queryImage(0, 0), 0},
                {"nine debug sections of one record", queryImage(1, 0), 0},
                {"nine debug sections of 50 records", queryImage(50, 0), 0},
                {"500 more sections", queryImage(1, 500), 1},
                {"5000 more sections", queryImage(1, 5000), 1}};
  for (const auto& [name, bytes, allocations] : images) {
    SCOPED_TRACE(name);
    const Bytes& image = bytes;
    EXPECT_EQ(
        tovu_test::failEachAllocationInTurn(
            [&image] { return tovu_attributes::readImageAttributes(image.data(), image.size()); },
            [](const tovu_reason::Outcome<tovu_attributes::AttributeSummary>& read, bool failed) {
              ASSERT_EQ(read.ok(), !failed);
              if (failed) {
                EXPECT_EQ(read.reason().code(), Code::kAllocationFailed);
              }
            }),
        allocations);
    EXPECT_EQ(tovu_test::failEachAllocationInTurn(
                  [&image] { return _ciGetExeInfo(image.data(), image.size()); },
                  [](ciExeInfoFlag flags, bool failed) {
                    EXPECT_EQ(flags, failed ? ~ciExeInfoFlag{0} : kQueryImageFlags);
                  }),
              allocations);
    EXPECT_EQ(tovu_test::failEachAllocationInTurn(
                  [&image] { return _ciGetBinaryVersion(image.data(), image.size()); },
                  [](int32_t version, bool failed) { EXPECT_EQ(version, failed ? 0 : 1); }),
              allocations);
  }
}

// Where the load runs out of memory for the debug records, or for the image
// object, the queries answer: they need neither.
TEST(AttributeQueryAllocationFailure, AnswersWhereTheLoadRunsOutOfMemory) {
  const Bytes image = queryImage(20, 0);
  unsigned long loadFailures = 0;
  const unsigned long loadAllocations = tovu_test::failEachAllocationInTurn(
      [&image] { return tovu_elf::openHandle(image.data(), image.size(), false); },
      [&](const tovu_reason::Outcome<tovu_elf::ImageHandle>& opened, bool failed) {
        ASSERT_EQ(opened.ok(), !failed);
        if (failed) {
          EXPECT_EQ(opened.reason().code(), Code::kAllocationFailed);
          ++loadFailures;
        }
      });
  // The reader, its table, the image object and the records of nine
  // sections of twenty records each.
  ASSERT_GT(loadAllocations, 100U);
  EXPECT_EQ(loadFailures, loadAllocations);
  // Each of them fails the load and leaves the query answering: for an
  // image of this size the query allocates nothing.
  for (unsigned long n = 1; n <= loadAllocations; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n));
    tovu_test::failAllocation(n);
    const bool loads = tovu_elf::openHandle(image.data(), image.size(), false).ok();
    tovu_test::failAllocation(0);
    EXPECT_FALSE(loads);
    tovu_test::failAllocation(n);
    const ciExeInfoFlag flags = _ciGetExeInfo(image.data(), image.size());
    tovu_test::failAllocation(n);
    const int32_t version = _ciGetBinaryVersion(image.data(), image.size());
    tovu_test::failAllocation(0);
    EXPECT_EQ(flags, kQueryImageFlags);
    EXPECT_EQ(version, 1);
  }
}

}  // namespace
