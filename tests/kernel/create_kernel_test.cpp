// Kernel creation over images from the kernel image builder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "kernel/create_kernel.h"
#include "kernel/kernel_sections.h"
#include "reason_text/reason_text.h"
#include "support/kernel_image.h"
#include "tovu_ci_compiler.h"

namespace {

using namespace std::string_literals;
using tovu_kernel::LinkOutOwner;
using tovu_reason::Code;
using tovu_test::Bytes;
using tovu_test::bytesOf;
using tovu_test::KernelImage;

// Tests kernel creation by building small images in memory, damaging chosen header fields or
// section texts, and comparing the outcome with exact values, error lines and reason texts. The
// create overloads funnel into one that runs the host's call and the companion on the same bytes,
// checks that they agree, and packs the outcome into a Creation. Its linkOut owns the host's
// kernel, so a test may read that kernel while the Creation lives. Notes on accepted images are
// not kept there, so the tests about notes call createKernel themselves. Code, reason and message
// stay empty on success.
struct Creation {
  int32_t result;
  LinkOutOwner linkOut;
  // Comes from the host's call alone; the companion's output is captured separately and must be
  // empty.
  std::string errors;  // what the call wrote to standard error
  // The companion's reason for the same image; empty when it made a kernel.
  std::optional<Code> code;
  // Kept whole beside the code because the code alone does not tell the causes apart: the tests on
  // missing stack sections read a numbered fact from it.
  std::optional<tovu_reason::Reason> reason;
  std::string message;
};

// A null kernel gives an info of zero members, so two refused creations compare equal without a
// special case at the caller.
ciLinkOutInfo infoOf(const ciLinkOut* linkOut) {
  ciLinkOutInfo info{};
  if (linkOut != nullptr) {
    ciGetLinkOutInfo(&info, linkOut);
  }
  return info;
}

// The host's call, and the companion on the same bytes: both run the same
// steps, so they agree on the result and the kernel, the companion writes
// nothing, and it gives a reason exactly when it refuses.
Creation create(const void* image, uint64_t size) {
  // Starts null, so a null afterwards does not show whether the call wrote it. The test on bad
  // arguments uses a sentinel pointer for that reason.
  ciLinkOut* linkOut = nullptr;
  testing::internal::CaptureStderr();
  const int32_t result = _ciCreateKernelWithBinary(image, size, &linkOut);
  std::string errors = testing::internal::GetCapturedStderr();

  // The first capture must have been fetched before this one starts, because gtest allows one
  // capture of standard error at a time. Two captures also keep a line from the companion from
  // being taken for the host's.
  testing::internal::CaptureStderr();
  const tovu_reason::Outcome<tovu_kernel::CreatedKernel> companion =
      tovu_kernel::createKernel(image, size);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(companion.ok(), result == 1);
  // Ownership of the host's kernel passes to the Creation here. The raw linkOut stays usable below
  // because the owner lives until the return and then moves out with the result.
  Creation creation{result,       LinkOutOwner(linkOut), std::move(errors),
                    std::nullopt, std::nullopt,          ""};
  const ciLinkOutInfo info = infoOf(linkOut);
  const ciLinkOutInfo companionInfo =
      infoOf(companion.ok() ? companion.value().linkOut.get() : nullptr);
  // The two kernels are separate allocations, so this bytewise comparison depends on the info
  // holding sizes and values. A pointer into either kernel added to ciLinkOutInfo would make it
  // fail for equal kernels.
  EXPECT_EQ(std::memcmp(&info, &companionInfo, sizeof info), 0);
  if (!companion.ok()) {
    creation.code = companion.reason().code();
    creation.reason = companion.reason();
    // The reasons that quote the image read only bytes that it has.
    const auto* bytes = static_cast<const uint8_t*>(image);
    creation.message = tovu_reason::reasonText(
        companion.reason(), absl::MakeConstSpan(bytes, size > (uint64_t{1} << 32) ? 0 : size));
  }
  return creation;
}

// The image may be a temporary that dies when the full expression ends. The Creation can outlive
// it because the kernel copies what it needs, which CopiesTheImageTextAndConstants checks.
Creation create(const Bytes& image) { return create(image.data(), image.size()); }

Creation create(const KernelImage& image) { return create(tovu_test::buildKernelImage(image)); }

// Overloads the string version from tovu_test, so buffers and expected texts compare as the same
// type. The bytes are copied, and a size of 0 gives an empty vector whatever the data pointer is.
Bytes bytesOf(ciBuffer buffer) {
  const auto* data = static_cast<const uint8_t*>(buffer.data);
  return Bytes(data, data + buffer.size);
}

// Walks from the kernel to its compile-out, then to function 0, then to each argument. Reading
// function 0 without a check relies on a kernel having one function, which the test of the
// stacks-only image asserts.
std::vector<uint64_t> argTypesOf(const ciLinkOut& linkOut) {
  const ciCompileOut* compileOut = ciGetBinaryCompileOut(&linkOut);
  ciCompileOutInfo compileInfo;
  ciGetCompileOutInfo(&compileInfo, compileOut);
  ciFuncOutInfo funcInfo;
  ciGetFuncOutInfo(&funcInfo, compileInfo.funcs, 0);
  std::vector<uint64_t> types;
  for (uint32_t i = 0; i < funcInfo.argCount; ++i) {
    ciArgOutInfo argInfo;
    ciGetArgOutInfo(&argInfo, funcInfo.argTypes, i);
    types.push_back(argInfo.type);
  }
  return types;
}

// Replaces all three default texts. A nullopt leaves the section out of the image, while an empty
// string gives a section of zero bytes; the refusal table uses both, and both count as a missing
// section.
KernelImage withStacks(std::optional<std::string> spu, std::optional<std::string> vcu,
                       std::optional<std::string> vpu) {
  KernelImage image;
  image.spuStack = std::move(spu);
  image.vcuStack = std::move(vcu);
  image.vpuStack = std::move(vpu);
  return image;
}

// One text serves all three cores, so a row shows how the same number turns into three different
// sizes.
struct StackCase {
  std::string text;  // of all three stack sections
  uint32_t spu;
  uint32_t vcu;
  uint32_t vpu;
};

// The expected sizes fit one pattern: a fifth is added and truncated, then headroom of 4480, 128
// and 4 bytes for SPU, VCU and VPU, then rounding down to multiples of 128, 128 and 4. For 4096
// that is 4915, then 9395, 5043 and 4919, which round to 9344, 4992 and 4916. The largest text,
// 2147483647, gives results above the signed 32-bit range, so the sizes must stay unsigned.
TEST(CreateKernel, StackSizesFromTheThreeTexts) {
  const StackCase cases[] = {
      {"1000\n", 5632, 1280, 1204},
      {"0\n", 4480, 128, 4},
      {"4096", 9344, 4992, 4916},
      // A fifth more gives 255, and 383 with the SPU's headroom: each one
      // below a multiple of its core's granule, so each rounds down.
      {"213\n", 4608, 256, 256},
      {"2147483647\n", 2576984832, 2576980480, 2576980380},
  };
  for (const StackCase& c : cases) {
    SCOPED_TRACE(c.text);
    const Creation made = create(withStacks(c.text, c.text, c.text));
    // An assertion rather than an expectation, because the lines below dereference linkOut, which
    // is null after a refusal.
    ASSERT_EQ(made.result, 1);
    EXPECT_EQ(made.errors, "");
    EXPECT_EQ(made.linkOut->spuStackSize, c.spu);
    EXPECT_EQ(made.linkOut->vcuStackSize, c.vcu);
    EXPECT_EQ(made.linkOut->vpuStackSize, c.vpu);
  }
}

// Whether `errors` is the line the table of codes gives for `code`: CORE
// stands for one of the three cores, TEXT for any bytes; a code without a
// line writes nothing.
bool isTheListedLine(const std::string& errors, Code code) {
  // The code's numeric value is used as the index, so the table must list its entries in the order
  // of the enum, without gaps.
  const std::string listed(tovu_reason::everyCode()[static_cast<size_t>(code)].hostLine);
  if (listed.empty()) {
    return errors.empty();
  }
  const std::string corePattern = "CORE";
  const std::string textPattern = "TEXT";
  for (const char* core : {"SPU", "VCU", "VPU"}) {
    std::string line = listed;
    // A listed line that is not empty must contain CORE: otherwise find gives npos and replace
    // throws std::out_of_range.
    line.replace(line.find(corePattern), corePattern.size(), core);
    line += '\n';
    const size_t text = line.find(textPattern);
    if (text == std::string::npos) {
      if (errors == line) {
        return true;
      }
      continue;
    }
    // What stands around TEXT must match exactly, and TEXT itself may be any bytes, zero bytes and
    // carriage returns included.
    const std::string before = line.substr(0, text);
    const std::string after = line.substr(text + textPattern.size());
    // The length is checked first, which keeps the subtraction below from wrapping and stops the
    // start and the end from sharing bytes. Equal lengths are accepted, so a TEXT of no bytes
    // matches too.
    if (errors.size() >= before.size() + after.size() && errors.rfind(before, 0) == 0 &&
        errors.compare(errors.size() - after.size(), after.size(), after) == 0) {
      return true;
    }
  }
  return false;
}

// The errors field is the exact output of the host's call, with its line feed; it is empty where
// the refusal is silent.
struct RefusedStackCase {
  const char* what;
  KernelImage image;
  std::string errors;
  Code code;
};

TEST(CreateKernel, RefusedStackTextsFailWithAtMostOneLine) {
  // One final line feed is dropped before a text is judged, so "12\n\n" is reported as "12\n" and
  // a lone line feed as empty. The texts with a zero byte need the s suffix: without it the
  // conversion to std::string would stop at the zero and the case would test plain "1000". The
  // number 2147483648 is one above the largest signed 32-bit value.
  const RefusedStackCase cases[] = {
      {"SPU 12a; the later texts are not looked at", withStacks("12a\n", "x", "y"),
       "[C+I Error] SPU stack size : 12a is not a decimal integer\n", Code::kKernelStackNotDecimal},
      {"CR LF", withStacks("1000\n", "12\r\n", "1000\n"),
       "[C+I Error] VCU stack size : 12\r is not a decimal integer\n",
       Code::kKernelStackNotDecimal},
      {"two line feeds", withStacks("1000\n", "1000\n", "12\n\n"),
       "[C+I Error] VPU stack size : 12\n is not a decimal integer\n",
       Code::kKernelStackNotDecimal},
      {"a lone line feed", withStacks("\n", "1000\n", "1000\n"),
       "[C+I Error] SPU stack size :  is not a decimal integer\n", Code::kKernelStackEmpty},
      {"zero-terminated", withStacks("1000\0"s, "1000\n", "1000\n"),
       "[C+I Error] SPU stack size : 1000\0 is not a decimal integer\n"s,
       Code::kKernelStackNotDecimal},
      {"out of range", withStacks("1000\n", "2147483648\n", "1000\n"),
       "[C+I Error] VCU stack size : 2147483648 is out of range\n", Code::kKernelStackOutOfRange},
      {"missing VPU section", withStacks("1000\n", "1000\n", std::nullopt), "",
       Code::kKernelStackSectionMissing},
      {"missing sections come before any text", withStacks("12a\n", std::nullopt, "1000\n"), "",
       Code::kKernelStackSectionMissing},
      {"zero-byte section", withStacks("1000\n", "", "1000\n"), "",
       Code::kKernelStackSectionMissing},
  };
  for (const RefusedStackCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Creation made = create(c.image);
    EXPECT_EQ(made.result, 0);
    EXPECT_EQ(made.linkOut, nullptr);
    EXPECT_EQ(made.errors, c.errors);
    EXPECT_EQ(made.code, c.code) << made.message;
    // `tovu-ci help codes` lists this line for this code.
    EXPECT_TRUE(isTheListedLine(made.errors, c.code)) << made.errors;
  }
}

// What a reader needs to find the fault: the core, the section, the bytes
// and the sizes involved.
TEST(CreateKernel, ReasonsStateTheFacts) {
  // Compares the whole message, not parts of it, so a change of wording, number base or section
  // name in the reason texts shows up here.
  struct Case {
    KernelImage image;
    std::string message;
  };
  // The section size alone is one more than 32 bits can hold, so this image is refused for .bss
  // itself and not for the sum of local memory.
  KernelImage bss;
  bss.bss = uint64_t{1} << 32;
  // Each size fits 32 bits and so does the plain sum, 8 + 4294967280 = 4294967288. The reported
  // total is 4294967296, so it is the rounding that takes local memory past the limit.
  KernelImage localMem;
  localMem.data = Bytes{1};
  localMem.bss = 0xFFFFFFF0;
  const Case cases[] = {
      {withStacks("1000\n", "12\r\n", "1000\n"),
       "VCU stack size text \"12\r\" is not a decimal integer: byte 2 is 0x0d (section "
       ".tovu.stack.vcu)"},
      {withStacks("1000", "1000", "\n"), "VPU stack size text is empty (section .tovu.stack.vpu)"},
      {withStacks("99999999999", "1000", "1000"),
       "SPU stack size text \"99999999999\" does not fit a 32-bit signed integer (section "
       ".tovu.stack.rv)"},
      {bss, "section .bss of 4294967296 bytes does not fit 32 bits"},
      {localMem,
       "local memory of 4294967296 bytes does not fit 32 bits (local block 8 bytes, .bss "
       "4294967280 bytes, .heap 0 bytes)"},
  };
  for (const Case& c : cases) {
    // An accepted image leaves the message empty, so an image that wrongly creates a kernel fails
    // this comparison as well.
    EXPECT_EQ(create(c.image).message, c.message);
  }
}

// A stack text that is the image's last two bytes, "2k", its sh_size 5
// running past the end: the text is read as far as the file holds it, and
// the words quote both bytes and name the one that is not a digit.
TEST(CreateKernel, AStackTextTheImageEndsInIsQuotedWhole) {
  const tovu_test::ImageWriter writer = tovu_test::kernelImageWriter(KernelImage{});
  Bytes image = writer.build();
  const uint64_t textAt = image.size();
  tovu_test::putField(image, writer.sectionHeaderOffset(1) + 24, 8, textAt, false);
  image.push_back('2');
  image.push_back('k');
  ASSERT_EQ(std::string(image.end() - 2, image.end()), "2k");
  const Creation made = create(image);
  EXPECT_EQ(made.result, 0);
  EXPECT_EQ(made.errors, "[C+I Error] SPU stack size : 2k is not a decimal integer\n");
  EXPECT_EQ(made.code, Code::kKernelStackNotDecimal);
  EXPECT_EQ(made.message,
            "SPU stack size text \"2k\" is not a decimal integer: byte 1 is 0x6b (section "
            ".tovu.stack.rv)");
}

// A stack section with a given header, after the other two stacks.
KernelImage withOddStack(uint32_t type, uint64_t offset, const std::string& text) {
  KernelImage image;
  // The default SPU section has to go first: otherwise the image would hold two sections named
  // .tovu.stack.rv, and a lookup by name could find the good one.
  image.spuStack.reset();
  tovu_test::Section odd;
  odd.name = ".tovu.stack.rv";
  odd.type = type;
  odd.data = bytesOf(text);
  odd.offset = offset;
  // Five is the length of "1000\n" and is set whatever text is given. The NOBITS case passes no
  // text, yet its header still claims five bytes.
  odd.size = 5;
  image.extra.push_back(odd);
  return image;
}

// The image of `writer` with the header of section `index` given another
// type, offset and size.
Bytes withSectionHeader(const tovu_test::ImageWriter& writer, unsigned index, uint32_t type,
                        uint64_t offset, uint64_t size) {
  Bytes image = writer.build();
  const uint64_t at = writer.sectionHeaderOffset(index);
  // In a 64-bit ELF section header, sh_type is 4 bytes at offset 4, sh_offset is 8 bytes at 24 and
  // sh_size is 8 bytes at 32. Patching the built image moves no content, so other sections keep
  // their places.
  tovu_test::putField(image, at + 4, 4, type, false);
  tovu_test::putField(image, at + 24, 8, offset, false);
  tovu_test::putField(image, at + 32, 8, size, false);
  return image;
}

// The unsigned field of `width` bytes at `offset` of an image the test wrote.
uint64_t fieldOf(const Bytes& image, uint64_t offset, unsigned width, bool bigEndian) {
  uint64_t value = 0;
  for (unsigned i = 0; i < width; ++i) {
    const uint64_t byte = image[offset + (bigEndian ? i : width - 1 - i)];
    value = value << 8 | byte;
  }
  return value;
}

// The cause a kernel/stack-section-missing reason states: the shape of the
// table, or for a section found by name why it has no bytes.
enum class StackCause {
  kNotInTable,
  kNoSectionTable,
  kRepeatedHeader,
  kTableCutShort,
  kNoNameTable,
  kNameTableWithoutBytes,
  kNobits,
  kNullType,
  kOffsetOutsideImage,
  kNoBytes,
};

StackCause causeOf(const tovu_reason::KernelStackSectionMissing& facts) {
  namespace absence = tovu_reason::absence;
  using tovu_reason::BytesShort;
  struct Cause {
    StackCause operator()(const tovu_reason::SectionInFile& found) const {
      switch (found.shortBy) {
        case BytesShort::kNobits:
          return StackCause::kNobits;
        case BytesShort::kNullType:
          return StackCause::kNullType;
        case BytesShort::kOffsetPastEnd:
          return StackCause::kOffsetOutsideImage;
        default:
          return StackCause::kNoBytes;
      }
    }
    StackCause operator()(const absence::NoSectionTable&) const {
      return StackCause::kNoSectionTable;
    }
    StackCause operator()(const absence::RepeatedHeader&) const {
      return StackCause::kRepeatedHeader;
    }
    StackCause operator()(const absence::TableCutShort&) const {
      return StackCause::kTableCutShort;
    }
    StackCause operator()(const absence::NoNameTable&) const { return StackCause::kNoNameTable; }
    StackCause operator()(const absence::NameTableWithoutBytes&) const {
      return StackCause::kNameTableWithoutBytes;
    }
    StackCause operator()(const absence::NotInTable&) const { return StackCause::kNotInTable; }
  };
  return std::visit(Cause{}, facts.lookup);
}

struct MissingStackCase {
  const char* what;
  Bytes image;
  StackCause cause;
  std::string message;
};

std::vector<MissingStackCase> missingStackCases() {
  using tovu_reason::hexText;
  using tovu_test::HeaderOverrides;
  KernelImage noVpu;
  noVpu.vpuStack.reset();
  HeaderOverrides noNames;
  noNames.shstrndx = 0;
  HeaderOverrides oneHeader;
  oneHeader.shentsize = 0;
  HeaderOverrides moreEntries;
  moreEntries.shnum = 10;
  const tovu_test::ImageWriter whole = tovu_test::kernelImageWriter(KernelImage{});
  const tovu_test::ImageWriter missingVpu = tovu_test::kernelImageWriter(noVpu);
  const Bytes cut = tovu_test::kernelImageWriter(noVpu).override(moreEntries).build();
  HeaderOverrides noTable;
  noTable.shoff = 0x100000;
  noTable.shstrndx = 0;
  const Bytes tableless = tovu_test::kernelImageWriter(KernelImage{}).override(noTable).build();
  const Bytes outside = tovu_test::buildKernelImage(
      withOddStack(tovu_test::kShtProgbits, uint64_t{0x10000000000}, "1000\n"));
  const uint64_t wholeSize = whole.build().size();
  const Bytes atTheEnd = withSectionHeader(whole, 2, tovu_test::kShtProgbits, wholeSize, 5);
  // The SPU stack's sh_name moved onto entry 0, which keeps its type NULL;
  // entry 1 is left without a name.
  Bytes nameOnNull = withSectionHeader(whole, 0, tovu_test::kShtNull, 0x40, 5);
  const uint64_t spuEntry = whole.sectionHeaderOffset(1);
  std::copy_n(nameOnNull.begin() + static_cast<std::ptrdiff_t>(spuEntry), 4,
              nameOnNull.begin() + static_cast<std::ptrdiff_t>(whole.sectionHeaderOffset(0)));
  tovu_test::putField(nameOnNull, spuEntry, 4, 0, false);
  std::vector<MissingStackCase> cases = {
      {"not in the table", tovu_test::buildKernelImage(noVpu), StackCause::kNotInTable,
       "section .tovu.stack.vpu is absent: none of the 4 section entries has that name (names "
       "from section 3)"},
      {"NOBITS", tovu_test::buildKernelImage(withOddStack(tovu_test::kShtNobits, 0x40, "")),
       StackCause::kNobits,
       "section .tovu.stack.rv is NOBITS, so it has no bytes in the file (index 3, type NOBITS, "
       "sh_offset 0x40, sh_size 5)"},
      {"SHT_NULL", tovu_test::buildKernelImage(withOddStack(tovu_test::kShtNull, 0x40, "1000\n")),
       StackCause::kNullType,
       "section .tovu.stack.rv has type NULL, so it has no bytes (index 3, type NULL, sh_offset "
       "0x40, sh_size 5)"},
      {"offset outside", outside, StackCause::kOffsetOutsideImage,
       "section .tovu.stack.rv lies outside the image: its sh_offset is not below the image "
       "size " +
           hexText(outside.size()) +
           " (index 3, type PROGBITS, sh_offset 0x10000000000, sh_size 5)"},
      {"sh_offset at the image size", atTheEnd, StackCause::kOffsetOutsideImage,
       "section .tovu.stack.vcu lies outside the image: its sh_offset is not below the image "
       "size " +
           hexText(wholeSize) + " (index 2, type PROGBITS, sh_offset " + hexText(wholeSize) +
           ", sh_size 5)"},
      {"the name on entry 0", nameOnNull, StackCause::kNullType,
       "section .tovu.stack.rv has type NULL, so it has no bytes (index 0, type NULL, sh_offset "
       "0x40, sh_size 5)"},
      {"zero bytes", withSectionHeader(whole, 2, tovu_test::kShtProgbits, 0x40, 0),
       StackCause::kNoBytes,
       "section .tovu.stack.vcu has no bytes (index 2, type PROGBITS, sh_offset 0x40, sh_size "
       "0)"},
      {"e_shstrndx 0", tovu_test::kernelImageWriter(KernelImage{}).override(noNames).build(),
       StackCause::kNoNameTable,
       "section .tovu.stack.rv cannot be found by name: e_shstrndx is 0, so none of the 5 "
       "section entries has a name"},
      {"NOBITS name table", withSectionHeader(whole, 4, tovu_test::kShtNobits, 0x40, 40),
       StackCause::kNameTableWithoutBytes,
       "section .tovu.stack.rv cannot be found by name: the name table, section 4 "
       "(e_shstrndx), has no bytes in the file (type NOBITS, sh_offset 0x40, sh_size 40)"},
      {"e_shentsize 0", tovu_test::kernelImageWriter(KernelImage{}).override(oneHeader).build(),
       StackCause::kRepeatedHeader,
       "section .tovu.stack.rv is not found: e_shentsize is 0, so all 5 section entries read "
       "the one header at e_shoff " +
           hexText(whole.sectionHeaderOffset(0))},
      {"table cut short", cut, StackCause::kTableCutShort,
       "section .tovu.stack.vpu is not among the 4 section entries in the file: e_shnum is 10, "
       "and the table at e_shoff " +
           hexText(missingVpu.sectionHeaderOffset(0)) +
           " with e_shentsize 64 is cut by the end of the image at " + hexText(cut.size())},
      {"no section table", tableless, StackCause::kNoSectionTable,
       "section .tovu.stack.rv is absent: the image has no section entries (e_shoff 0x100000, "
       "image size " +
           hexText(tableless.size()) + ", e_shnum 5)"},
  };
  for (const unsigned elfClass : {32u, 64u}) {
    for (const bool bigEndian : {false, true}) {
      const unsigned entrySize = elfClass == 32 ? 40 : 64;
      // Sections null, .tovu.stack.rv, .tovu.stack.vcu, .tovu.stack.vpu and
      // .shstrtab: the last two headers trade places, and the image ends
      // after the stack header's sh_offset, so its sh_size reads as zero.
      HeaderOverrides namesAt3;
      namesAt3.shstrndx = 3;
      tovu_test::ImageWriter stacks =
          tovu_test::kernelImageWriter(KernelImage{}, elfClass, bigEndian);
      stacks.override(namesAt3);
      Bytes swapped = stacks.build();
      const uint64_t vpuAt = stacks.sectionHeaderOffset(3);
      const uint64_t lastAt = stacks.sectionHeaderOffset(4);
      std::swap_ranges(swapped.begin() + static_cast<long>(vpuAt),
                       swapped.begin() + static_cast<long>(vpuAt + entrySize),
                       swapped.begin() + static_cast<long>(lastAt));
      const unsigned offsetEnd = elfClass == 32 ? 20 : 32;
      swapped.resize(lastAt + offsetEnd);
      cases.push_back({"header cut after sh_offset", swapped, StackCause::kNoBytes,
                       "section .tovu.stack.vpu has no bytes: its header at " + hexText(lastAt) +
                           " is cut by the end of the image after " + std::to_string(offsetEnd) +
                           " of its " + std::to_string(entrySize) +
                           " bytes, so the fields from there on read as zero (index 4, type "
                           "PROGBITS, sh_offset " +
                           hexText(stacks.contentOffset(2)) + ")"});
      // e_shnum 0 gives no sections: section 0's sh_size, which extended
      // numbering would read as the count, is named for the words.
      HeaderOverrides noCount;
      noCount.shnum = 0;
      noCount.shstrndx = 0;
      tovu_test::ImageWriter uncounted =
          tovu_test::kernelImageWriter(KernelImage{}, elfClass, bigEndian);
      uncounted.override(noCount);
      Bytes extended = uncounted.build();
      tovu_test::putField(extended, uncounted.sectionHeaderOffset(0) + (elfClass == 32 ? 20 : 32),
                          elfClass == 32 ? 4 : 8, 5, bigEndian);
      cases.push_back({"e_shnum 0 with a count in section 0", extended, StackCause::kNoSectionTable,
                       "section .tovu.stack.rv is absent: the image has no section entries "
                       "(e_shoff " +
                           hexText(uncounted.sectionHeaderOffset(0)) + ", image size " +
                           hexText(extended.size()) +
                           ", e_shnum 0); e_shnum 0 with section 0's sh_size 5 is extended "
                           "numbering, which the reader does not read"});
      // The table of null, the two stacks and .shstrtab, then 20 bytes of a
      // fifth entry where e_shnum claims ten.
      tovu_test::ImageWriter table = tovu_test::kernelImageWriter(noVpu, elfClass, bigEndian);
      table.override(moreEntries);
      Bytes inside = table.build();
      inside.resize(inside.size() + 20);
      cases.push_back(
          {"table cut 20 bytes into an entry", inside, StackCause::kTableCutShort,
           "section .tovu.stack.vpu is not among the 5 section entries read: the file holds 4 "
           "whole entries and 20 of the " +
               std::to_string(entrySize) +
               " bytes of entry 4, whose missing bytes read as zero; e_shnum is 10, and the table "
               "at e_shoff " +
               hexText(table.sectionHeaderOffset(0)) + " with e_shentsize " +
               std::to_string(entrySize) + " is cut by the end of the image at " +
               hexText(inside.size())});
      // Section 0's sh_size names a count only when it is not 0; with e_shoff
      // 0 there is no section 0, as the ELF header stands there.
      const unsigned sizeAt = elfClass == 32 ? 20 : 32;
      const unsigned word = elfClass == 32 ? 4 : 8;
      for (const uint64_t count : {uint64_t{1}, uint64_t{0}}) {
        Bytes counted = uncounted.build();
        tovu_test::putField(counted, uncounted.sectionHeaderOffset(0) + sizeAt, word, count,
                            bigEndian);
        cases.push_back({"e_shnum 0 with section 0's sh_size 0 or 1", counted,
                         StackCause::kNoSectionTable,
                         "section .tovu.stack.rv is absent: the image has no section entries "
                         "(e_shoff " +
                             hexText(uncounted.sectionHeaderOffset(0)) + ", image size " +
                             hexText(counted.size()) + ", e_shnum 0)" +
                             (count == 0 ? std::string()
                                         : "; e_shnum 0 with section 0's sh_size 1 is extended "
                                           "numbering, which the reader does not read")});
      }
      HeaderOverrides atZero;
      atZero.shoff = 0;
      atZero.shnum = 0;
      atZero.shstrndx = 0;
      const Bytes noTableAtZero =
          tovu_test::kernelImageWriter(KernelImage{}, elfClass, bigEndian).override(atZero).build();
      cases.push_back({"e_shoff 0 and e_shnum 0", noTableAtZero, StackCause::kNoSectionTable,
                       "section .tovu.stack.rv is absent: the image has no section entries "
                       "(e_shoff 0x0, image size " +
                           hexText(noTableAtZero.size()) + ", e_shnum 0)"});
      // The name table's header (the last) cut 4 bytes after its sh_size:
      // its type, sh_offset and sh_size are in the file and say why it has
      // no bytes; only what follows is cut.
      const tovu_test::ImageWriter plain =
          tovu_test::kernelImageWriter(KernelImage{}, elfClass, bigEndian);
      const uint64_t namesAt = plain.sectionHeaderOffset(4);
      const unsigned sizeEnd = elfClass == 32 ? 24 : 40;
      for (const uint32_t type : {tovu_test::kShtNull, tovu_test::kShtNobits}) {
        Bytes typed = plain.build();
        tovu_test::putField(typed, namesAt + 4, 4, type, bigEndian);
        typed.resize(namesAt + sizeEnd + 4);
        cases.push_back(
            {"the name table's header cut after its sh_size", typed,
             StackCause::kNameTableWithoutBytes,
             "section .tovu.stack.rv cannot be found by name: the name table, section 4 "
             "(e_shstrndx), has no bytes in the file (type " +
                 std::string(type == tovu_test::kShtNull ? "NULL" : "NOBITS") + ", sh_offset " +
                 hexText(fieldOf(typed, namesAt + sizeAt - word, word, bigEndian)) + ", sh_size " +
                 std::to_string(fieldOf(typed, namesAt + sizeAt, word, bigEndian)) +
                 "; its header at " + hexText(namesAt) + " is cut by the end of the image after " +
                 std::to_string(sizeEnd + 4) + " of its " + std::to_string(entrySize) +
                 " bytes, so the fields from there on read as zero)"});
      }
      // The name table's first 8 bytes, "\0.tovu.s", at the end of the image
      // and its sh_offset there: the name of the SPU stack is cut inside.
      Bytes namesCut = plain.build();
      const uint64_t namesOffset = fieldOf(namesCut, namesAt + sizeAt - word, word, bigEndian);
      const Bytes firstNames(namesCut.begin() + static_cast<long>(namesOffset),
                             namesCut.begin() + static_cast<long>(namesOffset + 8));
      EXPECT_EQ(std::string(firstNames.begin() + 1, firstNames.end()), ".tovu.s");
      tovu_test::putField(namesCut, namesAt + sizeAt - word, word, namesCut.size(), bigEndian);
      namesCut.insert(namesCut.end(), firstNames.begin(), firstNames.end());
      cases.push_back(
          {"a name table cut inside a name", namesCut, StackCause::kNotInTable,
           "section .tovu.stack.rv is absent: none of the 5 section entries has that name (names "
           "from section 4, of whose sh_size " +
               std::to_string(fieldOf(namesCut, namesAt + sizeAt, word, bigEndian)) +
               " bytes the file holds 8)"});
      // Only the header's first byte in the file: little-endian, it is the
      // low byte of sh_name, which still names the section.
      if (!bigEndian) {
        Bytes oneByte = swapped;
        oneByte.resize(lastAt + 1);
        cases.push_back({"a header of one byte", oneByte, StackCause::kNullType,
                         "section .tovu.stack.vpu has no bytes: its header at " + hexText(lastAt) +
                             " is cut by the end of the image after 1 of its " +
                             std::to_string(entrySize) +
                             " bytes, so the fields from there on read as zero (index 4)"});
      }
    }
  }
  return cases;
}

// Every way a stack section can give no bytes keeps the one code and the
// host's silent refusal, and the facts say which way it is.
TEST(CreateKernel, MissingStackSectionStatesItsCause) {
  for (const MissingStackCase& c : missingStackCases()) {
    SCOPED_TRACE(c.what);
    const Creation made = create(c.image);
    EXPECT_EQ(made.result, 0);
    EXPECT_EQ(made.errors, "");
    ASSERT_EQ(made.code, Code::kKernelStackSectionMissing) << made.message;
    EXPECT_EQ(causeOf(*made.reason->get<tovu_reason::KernelStackSectionMissing>()), c.cause);
    // A header the image cuts ends where the image does.
    const auto* found = std::get_if<tovu_reason::SectionInFile>(
        &made.reason->get<tovu_reason::KernelStackSectionMissing>()->lookup);
    if (found != nullptr && found->headerCut()) {
      EXPECT_EQ(found->headerAt + found->headerBytes, c.image.size());
      EXPECT_FALSE(found->holds(tovu_reason::SectionField::kSize));
      EXPECT_EQ(found->size, 0U);
    }
    EXPECT_EQ(made.message, c.message);
  }
}

// The data's 5 bytes are padded to 8, so the map data starts at 8; its 3 bytes end at 11 and are
// padded to 16, where the 4 bytes of map rodata bring the block to 20. The block's end is not
// padded. The plain sum 20 + 10 + 100 is 130 and the size is 132, so local memory is rounded up as
// well.
TEST(CreateKernel, LocalBlockPadsDataAndMapDataAndCountsBssAndHeap) {
  KernelImage image;
  image.data = Bytes{1, 2, 3, 4, 5};
  image.mapData = Bytes{6, 7, 8};
  image.mapRodata = Bytes{9, 10, 11, 12};
  image.bss = 10;
  image.heap = 100;
  const Creation made = create(image);
  ASSERT_EQ(made.result, 1);
  EXPECT_EQ(bytesOf(ciGetLinkOutLocal(made.linkOut.get())),
            (Bytes{1, 2, 3, 4, 5, 0, 0, 0, 6, 7, 8, 0, 0, 0, 0, 0, 9, 10, 11, 12}));
  EXPECT_EQ(made.linkOut->localMemSize, 132U);
}

// Each row sets exactly one of localMemSize and code: the size when a kernel is expected, the code
// when a refusal is.
struct MemCase {
  uint64_t bss;
  uint64_t heap;
  std::optional<uint32_t> localMemSize;
  std::optional<Code> code;
};

// The second row adds up to 0xFFFFFFFD, which still fits 32 bits, yet it is refused: the limit
// holds for the rounded total. One byte less gives 0xFFFFFFFC, the largest size accepted here. In
// the last two rows a single section is already too large, which has a code of its own.
TEST(CreateKernel, LocalMemorySizeMustFit32Bits) {
  // ".bss" and ".heap" need no contents, so a small image can name any size.
  const MemCase cases[] = {
      {0xFFFFFF00, 0xFC, 0xFFFFFFFC, std::nullopt},
      {0xFFFFFF00, 0xFD, std::nullopt, Code::kKernelLocalMemTooLarge},
      {uint64_t{1} << 32, 0, std::nullopt, Code::kKernelSectionTooLarge},
      {0, ~uint64_t{0}, std::nullopt, Code::kKernelSectionTooLarge},
  };
  for (const MemCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bss << " " << c.heap);
    KernelImage image;
    image.bss = c.bss;
    image.heap = c.heap;
    const Creation made = create(image);
    EXPECT_EQ(made.errors, "");
    EXPECT_EQ(made.code, c.code) << made.message;
    ASSERT_EQ(made.result, c.localMemSize ? 1 : 0);
    if (c.localMemSize) {
      EXPECT_EQ(made.linkOut->localMemSize, *c.localMemSize);
    } else {
      EXPECT_EQ(made.linkOut, nullptr);
    }
  }
}

TEST(CreateKernel, AnImageOfOnlyStacksGivesEmptyBuffersAndNoArguments) {
  const Creation made = create(KernelImage{});
  ASSERT_EQ(made.result, 1);
  const ciLinkOut& linkOut = *made.linkOut;
  const ciBuffer instrBuf = ciGetLinkOutInstrBuf(&linkOut);
  EXPECT_NE(instrBuf.data, nullptr);
  EXPECT_EQ(instrBuf.size, 0U);
  EXPECT_NE(ciGetLinkOutConstPool(&linkOut).data, nullptr);
  EXPECT_NE(ciGetLinkOutLocal(&linkOut).data, nullptr);
  EXPECT_NE(ciGetLinkOutELFBin(&linkOut), nullptr);
  EXPECT_NE(linkOut.compileOutList->compileOuts[0]->funcList->funcs[0].argTypes, nullptr);
  EXPECT_EQ(linkOut.instrBufSize, 0U);
  EXPECT_EQ(ciGetLinkOutConstPool(&linkOut).size, 0U);
  EXPECT_EQ(ciGetLinkOutLocal(&linkOut).size, 0U);
  EXPECT_EQ(linkOut.localMemSize, 0U);
  EXPECT_EQ(linkOut.reserved, 0U);
  EXPECT_EQ(argTypesOf(linkOut), std::vector<uint64_t>{});

  // One compile-out of value 0 with one function.
  ASSERT_EQ(ciGetCompileOutCount(linkOut.compileOutList), 1U);
  const ciCompileOut* compileOut = ciGetCompileOut(linkOut.compileOutList, 0);
  EXPECT_EQ(compileOut->value, 0U);
  ciCompileOutInfo info;
  ciGetCompileOutInfo(&info, compileOut);
  EXPECT_EQ(info.funcCount, 1U);
  ciFuncOutInfo funcInfo;
  ciGetFuncOutInfo(&funcInfo, info.funcs, 0);
  EXPECT_STREQ(funcInfo.name, "kernel_entry");
  EXPECT_EQ(funcInfo.argCount, 0U);
}

// The types and sizes run in parallel, one entry for each comma-separated item.
struct ArgumentsCase {
  std::optional<std::string> kernelInfo;
  std::vector<uint64_t> types;
  std::vector<uint32_t> sizes;  // ciGetTySize of each
};

// Every item yields a descriptor once the text is not empty: the second row has ten items and ten
// types, counting the empty one between two commas. A space belongs to its item, so " u32" is not
// read as u32 and has size 0. In the last row the line feed that remains follows the p, so the
// item becomes 0x809 of size 1 in place of 0x409 of size 4.
TEST(CreateKernel, ArgumentDescriptorsInItemOrder) {
  const ArgumentsCase cases[] = {
      {"u8p,s32,f32\n", {0x409, 0x820, 0x880}, {4, 4, 4}},
      {"u8p,s32,f32,u64,h32,j64,x32, u32,,u10",
       {0x409, 0x820, 0x880, 0x841, 0xC000000800, 0x200000000800, 0x4000000800, 0x4000000800,
        0x4000000800, 0x4000000801},
       {4, 4, 4, 8, 4, 8, 0, 0, 0, 0}},
      {"\n", {}, {}},
      {std::nullopt, {}, {}},
      {"u8\0p,s16\n"s, {0x409, 0x810}, {4, 2}},  // a zero byte ends nothing
      {"u8p\n\n", {0x809}, {1}},                 // only one line feed is removed
  };
  for (const ArgumentsCase& c : cases) {
    SCOPED_TRACE(c.kernelInfo.value_or("(no section)"));
    KernelImage image;
    image.kernelInfo = c.kernelInfo;
    const Creation made = create(image);
    ASSERT_EQ(made.result, 1);
    const std::vector<uint64_t> types = argTypesOf(*made.linkOut);
    EXPECT_EQ(types, c.types);
    std::vector<uint32_t> sizes;
    for (const uint64_t type : types) {
      sizes.push_back(ciGetTySize(type));
    }
    EXPECT_EQ(sizes, c.sizes);
  }
}

// The expected value is 8 or 0, not 1 or 0, so a change that reduced it to a boolean would fail
// here. A missing attribute section gives 8; the row whose explicit word is 0 is the one that
// gives 0.
TEST(CreateKernel, AsyncCopyFollowsTheFlagWord) {
  struct Case {
    std::optional<Bytes> attributes;
    uint32_t asyncCopy;
  };
  const Case cases[] = {
      {std::nullopt, 8},                             // no information: all ones
      {Bytes{116, 0}, 8},                            // markers: always async copy
      {tovu_test::attributesWithoutAsyncCopy(), 0},  // explicit word 0
      {Bytes{122, 2, 123, 0}, 8},                    // explicit word with the flag
  };
  for (const Case& c : cases) {
    KernelImage image;
    image.attributes = c.attributes;
    const Creation made = create(image);
    ASSERT_EQ(made.result, 1);
    EXPECT_EQ(made.linkOut->asyncCopy, c.asyncCopy);
  }
}

// An attribute section cut inside an item is no refusal: the kernel is made
// from what was read before the cut, and the companion notes the stop.
TEST(CreateKernel, AnAttributeScanThatStopsEarlyIsANoteNotARefusal) {
  KernelImage image;
  image.attributes = Bytes{116, 0, 122};  // the value of tag 122 is missing
  const Bytes bytes = tovu_test::buildKernelImage(image);
  // Calls the companion directly because the notes are part of its result and the host's call has
  // no way to return them.
  const tovu_reason::Outcome<tovu_kernel::CreatedKernel> created =
      tovu_kernel::createKernel(bytes.data(), bytes.size());
  ASSERT_TRUE(created.ok());
  const tovu_reason::Notes& notes = created.value().notes;
  ASSERT_EQ(notes.size(), 1U);
  EXPECT_EQ(notes[0].code(), Code::kAttributeScanStoppedEarly);
  EXPECT_FALSE(tovu_reason::reasonText(notes[0], bytes).empty());
  EXPECT_EQ(created.value().linkOut->asyncCopy, 8U);  // the marker read before the cut still counts
}

// What a kernel/section-partly-in-file note states of its section.
struct PartFacts {
  tovu_kernel::KernelSection section;
  uint64_t size;  // sh_size
  uint64_t inFile;
  uint32_t type;
  uint64_t offset;
  uint64_t imageSize;
  tovu_reason::BytesShort shortBy;
};

struct PartCase {
  const char* what;
  Bytes image;
  tovu_kernel::KernelSection section;
  PartFacts facts;  // of the note
  std::string message;
  Bytes copied;  // what the kernel gets of the section
};

std::vector<PartCase> partCases() {
  using tovu_kernel::KernelSection;
  using tovu_reason::BytesShort;
  using tovu_reason::hexText;
  KernelImage text;
  text.text = Bytes(16, 0x13);
  const tovu_test::ImageWriter textWriter = tovu_test::kernelImageWriter(text);
  const uint64_t size = textWriter.build().size();
  const Bytes textCut =
      withSectionHeader(textWriter, 1, tovu_test::kShtProgbits, size - 10, uint64_t{16});
  KernelImage data;
  data.data = Bytes(16, 1);
  const tovu_test::ImageWriter dataWriter = tovu_test::kernelImageWriter(data);
  const uint64_t dataAt = dataWriter.contentOffset(0);
  const Bytes dataNobits = withSectionHeader(dataWriter, 1, tovu_test::kShtNobits, dataAt, 16);
  KernelImage rodata;
  rodata.rodata = Bytes(4, 2);
  const Bytes rodataOutside = withSectionHeader(tovu_test::kernelImageWriter(rodata), 1,
                                                tovu_test::kShtProgbits, 0x10000000000, 4);
  KernelImage mapData;
  mapData.mapData = Bytes(8, 3);
  const tovu_test::ImageWriter mapWriter = tovu_test::kernelImageWriter(mapData);
  const uint64_t mapAt = mapWriter.contentOffset(0);
  const Bytes mapNull = withSectionHeader(mapWriter, 1, tovu_test::kShtNull, mapAt, 8);
  return {
      {".text cut by the end of the image",
       textCut,
       KernelSection::kText,
       {KernelSection::kText, 16, 10, tovu_test::kShtProgbits, size - 10, size,
        BytesShort::kCutByEnd},
       "section .text has 10 of its 16 bytes (sh_size) in the file; the kernel gets 10 bytes: the "
       "image ends at " +
           hexText(size) + ", 10 bytes after sh_offset " + hexText(size - 10),
       Bytes(textCut.end() - 10, textCut.end())},
      {"NOBITS .data",
       dataNobits,
       KernelSection::kData,
       {KernelSection::kData, 16, 0, tovu_test::kShtNobits, dataAt, dataNobits.size(),
        BytesShort::kNobits},
       "section .data has none of its 16 bytes (sh_size) in the file; the kernel gets 0 bytes: "
       "its type is NOBITS",
       {}},
      {".rodata outside the image",
       rodataOutside,
       KernelSection::kRodata,
       {KernelSection::kRodata, 4, 0, tovu_test::kShtProgbits, 0x10000000000, rodataOutside.size(),
        BytesShort::kOffsetPastEnd},
       "section .rodata has none of its 4 bytes (sh_size) in the file; the kernel gets 0 bytes: "
       "its sh_offset 0x10000000000 is not below the image size " +
           hexText(rodataOutside.size()),
       {}},
      {"SHT_NULL .tovu.map.data",
       mapNull,
       KernelSection::kMapData,
       {KernelSection::kMapData, 8, 0, tovu_test::kShtNull, mapAt, mapNull.size(),
        BytesShort::kNullType},
       "section .tovu.map.data has none of its 8 bytes (sh_size) in the file; the kernel gets 0 "
       "bytes: its type is NULL",
       {}},
  };
}

// What the kernel gets of a section it copies.
Bytes copiedOf(const ciLinkOut& linkOut, tovu_kernel::KernelSection section) {
  using tovu_kernel::KernelSection;
  // Picks the accessor by section, so each row compares the buffer its section was copied to. This
  // works for the local block because each row fills at most one of the sections in it.
  if (section == KernelSection::kText) {
    return bytesOf(ciGetLinkOutInstrBuf(&linkOut));
  }
  if (section == KernelSection::kRodata) {
    return bytesOf(ciGetLinkOutConstPool(&linkOut));
  }
  // .data and .tovu.map.data stand at the start of the local block, alone.
  const auto* local = static_cast<const uint8_t*>(linkOut.binary->local);
  return Bytes(local, local + linkOut.binary->localSize);
}

// A copied section with fewer bytes in the file than its sh_size makes a
// kernel of the bytes there are, as it always has, and a note that says so.
TEST(CreateKernel, ACopiedSectionPartlyInTheFileIsANote) {
  for (const PartCase& c : partCases()) {
    SCOPED_TRACE(c.what);
    const Creation made = create(c.image);
    ASSERT_EQ(made.result, 1);
    EXPECT_EQ(made.errors, "");
    EXPECT_EQ(copiedOf(*made.linkOut, c.section), c.copied);
    const tovu_reason::Outcome<tovu_kernel::CreatedKernel> created =
        tovu_kernel::createKernel(c.image.data(), c.image.size());
    ASSERT_TRUE(created.ok());
    const tovu_reason::Notes& notes = created.value().notes;
    ASSERT_EQ(notes.size(), 1U);
    EXPECT_EQ(notes[0].code(), Code::kKernelSectionPartlyInFile);
    const auto* facts = notes[0].get<tovu_reason::KernelSectionPartlyInFile>();
    ASSERT_NE(facts, nullptr);
    EXPECT_EQ(facts->section, c.facts.section);
    EXPECT_EQ(facts->inFile.size, c.facts.size);
    EXPECT_EQ(facts->inFile.inFile, c.facts.inFile);
    EXPECT_EQ(facts->inFile.type, c.facts.type);
    EXPECT_EQ(facts->inFile.offset, c.facts.offset);
    EXPECT_EQ(facts->inFile.imageSize, c.facts.imageSize);
    EXPECT_EQ(facts->inFile.shortBy, c.facts.shortBy);
    EXPECT_FALSE(facts->inFile.headerCut());
    EXPECT_EQ(tovu_reason::reasonText(notes[0], c.image), c.message);
  }
}

// A section kernel creation reads (a stack text, the kernel information)
// that the file holds only part of is read as far as the file goes, as the
// text of those bytes alone would be, with a note of what is missing.
TEST(CreateKernel, AReadSectionPartlyInTheFileIsANote) {
  using tovu_kernel::KernelSection;
  struct ReadCase {
    KernelSection section;
    unsigned index;    // of its header: the stacks, then the kernel information
    std::string text;  // the bytes the file holds, 2 fewer than sh_size
  };
  const ReadCase reads[] = {{KernelSection::kStackRv, 1, "25"},
                            {KernelSection::kStackVcu, 2, "25"},
                            {KernelSection::kStackVpu, 3, "25"},
                            {KernelSection::kKernelInfo, 4, "u8p,s32,f3"}};
  for (const unsigned elfClass : {32u, 64u}) {
    for (const bool bigEndian : {false, true}) {
      for (const ReadCase& c : reads) {
        const std::string name = tovu_kernel::kernelSectionName(c.section);
        SCOPED_TRACE(name + " " + std::to_string(elfClass) + (bigEndian ? " big-endian" : ""));
        KernelImage kernel;
        kernel.kernelInfo = "u8p";
        const tovu_test::ImageWriter writer =
            tovu_test::kernelImageWriter(kernel, elfClass, bigEndian);
        Bytes image = writer.build();
        const uint64_t at = image.size();
        image.insert(image.end(), c.text.begin(), c.text.end());
        const uint64_t header = writer.sectionHeaderOffset(c.index);
        const unsigned width = elfClass == 32 ? 4 : 8;
        tovu_test::putField(image, header + (elfClass == 32 ? 16 : 24), width, at, bigEndian);
        tovu_test::putField(image, header + (elfClass == 32 ? 20 : 32), width, c.text.size() + 2,
                            bigEndian);
        // The same kernel with those bytes as the whole text.
        KernelImage whole = kernel;
        (c.section == KernelSection::kStackRv    ? whole.spuStack
         : c.section == KernelSection::kStackVcu ? whole.vcuStack
         : c.section == KernelSection::kStackVpu ? whole.vpuStack
                                                 : whole.kernelInfo) = c.text;
        const Creation expected = create(tovu_test::buildKernelImage(whole));
        const Creation made = create(image);
        ASSERT_EQ(made.result, 1) << made.message;
        EXPECT_EQ(made.linkOut->spuStackSize, expected.linkOut->spuStackSize);
        EXPECT_EQ(made.linkOut->vcuStackSize, expected.linkOut->vcuStackSize);
        EXPECT_EQ(made.linkOut->vpuStackSize, expected.linkOut->vpuStackSize);
        EXPECT_EQ(argTypesOf(*made.linkOut), argTypesOf(*expected.linkOut));

        const tovu_reason::Outcome<tovu_kernel::CreatedKernel> created =
            tovu_kernel::createKernel(image.data(), image.size());
        ASSERT_TRUE(created.ok());
        const tovu_reason::Notes& notes = created.value().notes;
        ASSERT_EQ(notes.size(), 1U);
        const auto* facts = notes[0].get<tovu_reason::KernelSectionPartlyInFile>();
        ASSERT_NE(facts, nullptr);
        EXPECT_EQ(facts->section, c.section);
        EXPECT_EQ(facts->inFile.index, c.index);
        EXPECT_EQ(facts->inFile.size, c.text.size() + 2);
        EXPECT_EQ(facts->inFile.inFile, c.text.size());
        EXPECT_EQ(facts->inFile.offset, at);
        EXPECT_EQ(facts->inFile.imageSize, image.size());
        EXPECT_EQ(facts->inFile.shortBy, tovu_reason::BytesShort::kCutByEnd);
        const std::string have = std::to_string(c.text.size());
        EXPECT_EQ(tovu_reason::reasonText(notes[0], image),
                  "section " + name + " has " + have + " of its " +
                      std::to_string(c.text.size() + 2) +
                      " bytes (sh_size) in the file; kernel creation reads " + have +
                      " bytes: the image ends at " + tovu_reason::hexText(image.size()) + ", " +
                      have + " bytes after sh_offset " + tovu_reason::hexText(at));
      }
    }
  }
}

// The image of `writer` whose section name table loses its final zero
// byte: the name of the table itself runs to the table's end.
Bytes withUnterminatedNames(const tovu_test::ImageWriter& writer) {
  Bytes image = writer.build();
  // Replaces the last terminator without changing the table's size, so the final name has no zero
  // byte before the table ends. The other section names keep their terminators and can still be
  // looked up.
  image.at(writer.nameTableEnd() - 1) = 'X';
  return image;
}

// Points the program header table of `writer`'s image 8 bytes before its
// end, so one 56-byte header runs past it; gives the image's size.
uint64_t withPhdrsPastTheEnd(tovu_test::ImageWriter& writer) {
  const uint64_t size = writer.build().size();
  tovu_test::HeaderOverrides phdrs;
  phdrs.phoff = size - 8;
  phdrs.phnum = 1;
  phdrs.phentsize = 56;
  // Changes the caller's writer, not a copy, so images built from it afterwards carry the bad
  // program header table. It must therefore run before withUnterminatedNames builds the image.
  writer.override(phdrs);
  return size;
}

// The notes of one kernel stand in the order of its steps: the container's,
// the attribute scan's, the copies'.
TEST(CreateKernel, NotesStandInTheOrderOfTheSteps) {
  KernelImage kernel;
  kernel.text = Bytes(16, 0x13);
  kernel.attributes = Bytes{116, 0, 122};  // the value of tag 122 is missing
  tovu_test::ImageWriter writer = tovu_test::kernelImageWriter(kernel);
  const uint64_t size = withPhdrsPastTheEnd(writer);
  // .text, then the stacks and the attributes: the name table is section 6.
  Bytes image = withUnterminatedNames(writer);
  tovu_test::putField(image, writer.sectionHeaderOffset(1) + 24, 8, size - 10, false);

  const Creation made = create(image);
  ASSERT_EQ(made.result, 1);
  EXPECT_EQ(made.errors, "");
  const tovu_reason::Outcome<tovu_kernel::CreatedKernel> created =
      tovu_kernel::createKernel(image.data(), image.size());
  ASSERT_TRUE(created.ok());
  const tovu_reason::Notes& notes = created.value().notes;
  ASSERT_EQ(notes.size(), 4U);
  EXPECT_EQ(notes[0].code(), Code::kContainerPhdrsPastEnd);
  EXPECT_EQ(notes[0].get<tovu_reason::PhdrsPastEnd>()->phoff, size - 8);
  EXPECT_EQ(notes[1].code(), Code::kContainerNameTableUnterminated);
  EXPECT_EQ(notes[1].get<tovu_reason::NameTableUnterminated>()->shstrndx, 6U);
  EXPECT_EQ(notes[1].get<tovu_reason::NameTableUnterminated>()->named,
            6U);  // the table's own name is cut
  EXPECT_EQ(notes[2].code(), Code::kAttributeScanStoppedEarly);
  EXPECT_EQ(notes[3].code(), Code::kKernelSectionPartlyInFile);
  EXPECT_EQ(notes[3].get<tovu_reason::KernelSectionPartlyInFile>()->inFile.inFile, 10U);
}

// A kernel with every note a kernel creation makes: each is kept.
TEST(CreateKernel, EveryKindOfNoteAtOnceFitsTheList) {
  KernelImage kernel;
  kernel.text = Bytes(4, 1);
  kernel.rodata = Bytes(4, 2);
  kernel.data = Bytes(4, 3);
  kernel.mapData = Bytes(4, 4);
  kernel.mapRodata = Bytes(4, 5);
  kernel.kernelInfo = "u8p";
  kernel.attributes = Bytes{116, 0, 122};
  tovu_test::ImageWriter writer = tovu_test::kernelImageWriter(kernel);
  withPhdrsPastTheEnd(writer);
  Bytes image = withUnterminatedNames(writer);
  for (unsigned index = 1; index <= 5; ++index) {
    tovu_test::putField(image, writer.sectionHeaderOffset(index) + 4, 4, tovu_test::kShtNobits,
                        false);
  }
  // The three stack texts and the kernel information read the last 5 bytes
  // of the image, 3 short of their sh_size.
  const uint64_t textAt = image.size();
  image.insert(image.end(), {'1', '0', '0', '0', '\n'});
  for (unsigned index = 6; index <= 9; ++index) {
    tovu_test::putField(image, writer.sectionHeaderOffset(index) + 24, 8, textAt, false);
    tovu_test::putField(image, writer.sectionHeaderOffset(index) + 32, 8, 8, false);
  }
  const tovu_reason::Outcome<tovu_kernel::CreatedKernel> created =
      tovu_kernel::createKernel(image.data(), image.size());
  ASSERT_TRUE(created.ok());
  const tovu_reason::Notes& notes = created.value().notes;
  ASSERT_EQ(notes.size(), tovu_reason::Notes::kCapacity);
  EXPECT_EQ(notes[6].code(), Code::kAttributeScanStoppedEarly);
  using tovu_kernel::KernelSection;
  std::vector<KernelSection> sections;
  for (size_t i = 2; i < notes.size(); ++i) {
    if (i != 6) {
      EXPECT_EQ(notes[i].code(), Code::kKernelSectionPartlyInFile);
      sections.push_back(notes[i].get<tovu_reason::KernelSectionPartlyInFile>()->section);
    }
  }
  EXPECT_EQ(sections,
            (std::vector<KernelSection>{
                KernelSection::kStackRv, KernelSection::kStackVcu, KernelSection::kStackVpu,
                KernelSection::kKernelInfo, KernelSection::kText, KernelSection::kRodata,
                KernelSection::kData, KernelSection::kMapData, KernelSection::kMapRodata}));
}

TEST(CreateKernel, CopiesTheImageTextAndConstants) {
  KernelImage kernel;
  kernel.text = Bytes(24, 0x13);
  kernel.rodata = bytesOf("constants");
  Bytes image = tovu_test::buildKernelImage(kernel);
  // The reference copy is needed because image itself is overwritten after creation; comparing
  // with the overwritten bytes would prove nothing.
  const Bytes original = image;
  const Creation made = create(image);
  ASSERT_EQ(made.result, 1);
  image.assign(image.size(), 0xEE);  // the caller's bytes are not referred to

  const ciLinkOut* linkOut = made.linkOut.get();
  EXPECT_EQ(ciGetLinkOutELFSize(linkOut), original.size());
  EXPECT_NE(ciGetLinkOutELFBin(linkOut), static_cast<const void*>(image.data()));
  EXPECT_EQ(std::memcmp(ciGetLinkOutELFBin(linkOut), original.data(), original.size()), 0);
  EXPECT_EQ(bytesOf(ciGetLinkOutInstrBuf(linkOut)), Bytes(24, 0x13));
  // Compares the addresses, not the contents: the kernel and its binary share one instruction
  // buffer, so code that frees or replaces it must not treat them as two.
  EXPECT_EQ(linkOut->instrBuf, linkOut->binary->instrBuf);
  EXPECT_EQ(bytesOf(ciGetLinkOutConstPool(linkOut)), bytesOf("constants"));
  ciLinkOutInfo info;
  ciGetLinkOutInfo(&info, linkOut);
  EXPECT_EQ(info.instrBufSize, 24U);
  // The default SPU stack text gives the same 5632 as "1000" in the table of stack sizes.
  EXPECT_EQ(info.spuStackSize, 5632U);

  // The handle is released separately from the kernel, and here before it, since made still owns
  // linkOut until the test ends.
  TOVUELF* elf = ciGetLinkOutELF(linkOut);
  EXPECT_NE(elf, nullptr);
  ciFreeLinkOutELF(&elf);
}

TEST(CreateKernel, BadArgumentsLeaveTheCallersPointerAlone) {
  const Bytes image = tovu_test::buildKernelImage(KernelImage{});
  // An address that is compared but not dereferenced. It shows whether the call wrote to the
  // pointer at all: bad arguments leave it as it was, whereas a refused image sets it to null.
  auto* const sentinel = reinterpret_cast<ciLinkOut*>(0x1234);
  for (const bool companion : {false, true}) {
    SCOPED_TRACE(companion ? "companion" : "host's call");
    // The companion gives the kernel as its result, so it has no pointer to
    // check; its reason is kKernelBadArguments.
    auto createInto = [companion](const void* bytes, uint64_t size, ciLinkOut** linkOut) {
      if (!companion) {
        return _ciCreateKernelWithBinary(bytes, size, linkOut);
      }
      const tovu_reason::Outcome<tovu_kernel::CreatedKernel> created =
          tovu_kernel::createKernel(bytes, size);
      EXPECT_FALSE(created.ok());
      EXPECT_EQ(created.reason().code(), Code::kKernelBadArguments);
      // The type is spelled out because the lambda's return type is deduced, and both returns must
      // give the same one.
      return int32_t{0};
    };
    ciLinkOut* linkOut = sentinel;
    EXPECT_EQ(createInto(nullptr, image.size(), &linkOut), 0);
    EXPECT_EQ(linkOut, sentinel);
    EXPECT_EQ(createInto(image.data(), 0, &linkOut), 0);
    EXPECT_EQ(linkOut, sentinel);
    // Limited to the host's call: the companion ignores this pointer and would get a valid image
    // here, so its expectation of a refusal would fail.
    if (!companion) {
      EXPECT_EQ(createInto(image.data(), image.size(), nullptr), 0);
    }
  }
}

// The two sizes are the ends of the refused range: exactly 2^32 bytes and the largest 64-bit
// value.
TEST(CreateKernel, ImagesOf4GiBOrMoreAreRefusedUnread) {
  // Only the size is looked at: the few real bytes are never read.
  const Bytes image = tovu_test::buildKernelImage(KernelImage{});
  for (const uint64_t size : {uint64_t{1} << 32, ~uint64_t{0}}) {
    const Creation made = create(image.data(), size);
    EXPECT_EQ(made.result, 0);
    EXPECT_EQ(made.errors, "");
    EXPECT_EQ(made.linkOut, nullptr);
    EXPECT_EQ(made.code, Code::kKernelImageTooLarge);
  }
}

TEST(CreateKernel, ImagesThatDoNotLoadFailSilently) {
  tovu_test::HeaderOverrides badNames;
  // The image has five section entries, so an index of 100 points outside the table. The load
  // itself fails, unlike with an index of 0, which loads and is refused later for the missing
  // stack section.
  badNames.shstrndx = 100;
  const Bytes unnamed = tovu_test::kernelImageWriter(KernelImage{}).override(badNames).build();
  const struct {
    Bytes image;
    Code code;
  } cases[] = {
      {bytesOf("not an image at all"), Code::kContainerBadMagic},
      {unnamed, Code::kContainerShstrndxOutsideTable},
  };
  // Covers a failure at the very start, on the magic bytes, and one further on, in the section
  // header checks. The host's call shows the same silent refusal for both, and the companion's
  // code tells them apart.
  for (const auto& c : cases) {
    const Creation made = create(c.image);
    EXPECT_EQ(made.result, 0);
    EXPECT_EQ(made.linkOut, nullptr);
    EXPECT_EQ(made.errors, "");
    // The load's own reason: the container rule that refused the image.
    EXPECT_EQ(made.code, c.code) << made.message;
  }
}

}  // namespace
