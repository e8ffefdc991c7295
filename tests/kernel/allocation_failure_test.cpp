// Kernel creation with each of its allocations failing in turn.
//
// Under the address sanitizer a leak on any of these failure paths fails the
// run.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "attributes/image_attributes.h"
#include "kernel/create_kernel.h"
#include "support/failing_allocator.h"
#include "support/kernel_image.h"
#include "tovu_ci_compiler.h"
#include "tovu_elf/elf_handle.h"

namespace {

using tovu_test::Bytes;
using tovu_test::KernelImage;

using tovu_reason::AllocationFor;
using tovu_reason::Code;

// What one creation gave: the result, the link-out, and for the companion
// the code of its reason.
struct Created {
  int32_t result = 0;
  ciLinkOut* linkOut = reinterpret_cast<ciLinkOut*>(0x1234);
  std::optional<Code> code;
};

Created create(const Bytes& image, bool companion) {
  Created made;
  if (!companion) {
    made.result = _ciCreateKernelWithBinary(image.data(), image.size(), &made.linkOut);
    return made;
  }
  tovu_reason::Outcome<tovu_kernel::CreatedKernel> created =
      tovu_kernel::createKernel(image.data(), image.size());
  if (created.ok()) {
    made.result = 1;
    made.linkOut = created.value().linkOut.release();
  } else {
    made.linkOut = nullptr;
    made.code = created.reason().code();
    // The records with the image's copy, and the load over that copy, name
    // the size of the image.
    const auto* noMemory = created.reason().get<tovu_reason::AllocationFailed>();
    if (noMemory != nullptr && (noMemory->what == AllocationFor::kKernelRecords ||
                                noMemory->what == AllocationFor::kImageLoad)) {
      EXPECT_EQ(noMemory->size, image.size());
    }
  }
  return made;
}

// Creates a kernel from image with each allocation failing in turn; returns
// how many it makes. The companion must say that memory ran out.
unsigned long createFailingEachAllocation(const Bytes& image, bool companion) {
  return tovu_test::failEachAllocationInTurn([&] { return create(image, companion); },
                                             [companion](Created& made, bool failed) {
                                               if (!failed) {
                                                 EXPECT_EQ(made.result, 1);
                                                 EXPECT_EQ(made.code, std::nullopt);
                                                 ciFreeLinkOut(&made.linkOut);
                                                 return;
                                               }
                                               EXPECT_EQ(made.result, 0);
                                               EXPECT_EQ(made.linkOut, nullptr);
                                               if (companion) {
                                                 EXPECT_EQ(made.code, Code::kAllocationFailed);
                                               }
                                             });
}

TEST(CreateKernelAllocationFailure, EveryAllocationFailsCleanly) {
  KernelImage full;
  full.kernelInfo = "u8p,s32,f32\n";
  full.text = Bytes(64, 0x13);
  full.rodata = tovu_test::bytesOf("constants");
  full.data = Bytes{1, 2, 3, 4, 5};
  full.mapData = Bytes{6, 7, 8};
  full.mapRodata = Bytes{9, 10, 11, 12};
  full.bss = 10;
  full.heap = 100;
  full.attributes = Bytes{116, 0, 118, 5, 121, 0x80, 0x80, 0x80, 0x10};

  // The records, the image copy, the function list and its arrays, the three
  // buffers and whatever loading and the attribute map take.
  for (const bool companion : {false, true}) {
    SCOPED_TRACE(companion ? "companion" : "host's call");
    EXPECT_GE(createFailingEachAllocation(tovu_test::buildKernelImage(full), companion), 12U);
    // With nothing optional: empty buffers are allocated too.
    EXPECT_GE(createFailingEachAllocation(tovu_test::buildKernelImage(KernelImage{}), companion),
              12U);
  }
  // An allocator may give null for 0 bytes: the empty buffers ask it for none.
  const Bytes bare = tovu_test::buildKernelImage(KernelImage{});
  tovu_test::zeroByteAllocationsGiveNull(true);
  Created empty = create(bare, false);
  tovu_test::zeroByteAllocationsGiveNull(false);
  EXPECT_EQ(empty.result, 1);
  ciFreeLinkOut(&empty.linkOut);
}

// A refused stack text with each allocation failing in turn: the call is
// refused every time, and the error line is written whole or, when composing
// it is what failed, not at all.
TEST(CreateKernelAllocationFailure, AFailedLineIsDroppedAndTheRefusalStands) {
  KernelImage refused;
  refused.vcuStack = "12a";
  const Bytes image = tovu_test::buildKernelImage(refused);
  const std::string line = "[C+I Error] VCU stack size : 12a is not a decimal integer\n";
  std::string lastFailedWrote = "(no allocation failed)";
  tovu_test::failEachAllocationInTurn(
      [] {
        testing::internal::CaptureStderr();
        return 0;
      },
      [&image](int /*unused*/) { return create(image, false); },
      [&](int /*unused*/, Created& made, bool failed) {
        const std::string written = testing::internal::GetCapturedStderr();
        EXPECT_EQ(made.result, 0);
        EXPECT_EQ(made.linkOut, nullptr);
        if (!failed) {
          EXPECT_EQ(written, line);
          return;
        }
        if (!written.empty()) {
          EXPECT_EQ(written, line);
        }
        lastFailedWrote = written;
      });
  // The line is the call's last allocation: when that one fails, the line is
  // dropped.
  EXPECT_EQ(lastFailedWrote, "");
}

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
