/*
 * Follows a stack size from section bytes to a reserved amount: one trailing line feed is removed,
 * the digits are parsed, and the value becomes a reservation that depends on the core. The tests
 * take these steps separately and then together, through a helper that checks a text and writes an
 * error line when it is refused. Standard error is captured or replaced around those calls, so
 * both the wording and the route of the line are compared.
 */
#include "kernel/stack_size.h"

#include <gtest/gtest.h>

#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "kernel/section_text.h"

namespace {

using namespace std::string_literals;
using tovu_kernel::StackCore;
using tovu_kernel::stackReservation;
using tovu_reason::Code;

// What a text reads as: its value, or one of the three refusals.
enum class Status : uint8_t { kDecimal, kNotDecimal, kOutOfRange };

// A refused row keeps value at 0, since the test substitutes 0 when there is no parsed value.
struct ParseCase {
  std::string text;
  Status status;
  uint32_t value;
};

// Every refusal other than out of range counts as not decimal, so a separate code for an empty
// text lands there too.
Status statusOf(const tovu_reason::Outcome<uint32_t>& parsed) {
  if (parsed.ok()) {
    return Status::kDecimal;
  }
  return parsed.reason().code() == Code::kKernelStackOutOfRange ? Status::kOutOfRange
                                                                : Status::kNotDecimal;
}

// The host's reading of a stack text: the reservation, or the line that a
// refused text writes.
std::optional<uint32_t> readStackSize(StackCore core, const std::string& text) {
  // The check and the line are separate calls: the check yields a reason, and its code is what
  // selects the wording of the line.
  const tovu_reason::Outcome<uint32_t> size = tovu_kernel::checkStackSize(core, text, 0);
  if (!size.ok()) {
    tovu_kernel::writeStackSizeLine(core, text, size.reason().code());
    return std::nullopt;
  }
  return size.value();
}

// Range is judged by value and not by length, so 32 characters of mostly leading zeros still read
// as 2147483647. The s suffix keeps the zero byte in "1000\0", which a plain literal would lose on
// conversion to a string.
TEST(StackText, IsDigitsOnlyAndFitsA32BitSignedValue) {
  const ParseCase cases[] = {
      {"1000", Status::kDecimal, 1000},
      {"0", Status::kDecimal, 0},
      {"0004096", Status::kDecimal, 4096},
      {"2147483647", Status::kDecimal, 2147483647},
      {"00000000000000000000002147483647", Status::kDecimal, 2147483647},
      {"2147483648", Status::kOutOfRange, 0},
      {"4294967296", Status::kOutOfRange, 0},
      {"99999999999999999999999999999", Status::kOutOfRange, 0},
      {"", Status::kNotDecimal, 0},
      {"12a", Status::kNotDecimal, 0},
      {"+12", Status::kNotDecimal, 0},
      {"-1", Status::kNotDecimal, 0},
      {" 12", Status::kNotDecimal, 0},
      {"12\r", Status::kNotDecimal, 0},
      {"12\n", Status::kNotDecimal, 0},
      {"1000\0"s, Status::kNotDecimal, 0},
      {"99999999999999999999a", Status::kNotDecimal, 0},  // not decimal wins over range
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    const tovu_reason::Outcome<uint32_t> parsed =
        tovu_kernel::parseStackText(StackCore::kSpu, c.text, 0);
    EXPECT_EQ(statusOf(parsed), c.status);
    EXPECT_EQ(parsed.ok() ? parsed.value() : 0, c.value);
  }
}

struct ReservationCase {
  uint32_t value;
  uint32_t spu;
  uint32_t vcu;
  uint32_t vpu;
};

// For 1000, a fifth makes 1200. VCU goes to the next multiple of 128, 1280, SPU has 4352 more,
// 5632, and VPU goes to the next multiple of 4, 1204. A sum already on a multiple still moves up:
// 107 + 21 = 128 gives 256 for VCU, and 0 gives 4 for VPU.
TEST(StackReservation, AddsAFifthRoundsToTheGranuleAndAddsTheMargin) {
  const ReservationCase cases[] = {
      {1000, 5632, 1280, 1204}, {0, 4480, 128, 4},
      {4096, 9344, 4992, 4916}, {1, 4480, 128, 4},
      {107, 4608, 256, 132},    {2147483647, 2576984832, 2576980480, 2576980380},
  };
  for (const ReservationCase& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(stackReservation(StackCore::kSpu, c.value), c.spu);
    EXPECT_EQ(stackReservation(StackCore::kVcu, c.value), c.vcu);
    EXPECT_EQ(stackReservation(StackCore::kVpu, c.value), c.vpu);
  }
}

TEST(StackReservation, RefusesWhatWouldPass32Bits) {
  // Values above the signed range never come from a text; the bound is the
  // size field's.
  EXPECT_EQ(stackReservation(StackCore::kSpu, 4294967295), std::nullopt);
  // A fifth is 715827882, so the sum 4294967294 still fits, but the next multiple of 128 is 2^32.
  EXPECT_EQ(stackReservation(StackCore::kVcu, 3579139412), std::nullopt);
  // The sum is 4294967292, itself a multiple of 4, and the step above it reaches 2^32.
  EXPECT_EQ(stackReservation(StackCore::kVpu, 3579139410), std::nullopt);
  // Five less gives the sum 4294967286, whose next multiple of 4 still fits.
  EXPECT_EQ(stackReservation(StackCore::kVpu, 3579139405), 4294967288U);
}

struct LineCase {
  StackCore core;
  std::string text;
  std::string line;  // on standard error; empty for none
  std::optional<uint32_t> size;
  // Defaults to none so that accepted rows can omit it. The test that replaces the stream's buffer
  // omits it for refused rows as well and does not compare it.
  std::optional<Code> refusal = std::nullopt;  // what checkStackSize says
};

// The refused text is echoed raw, including a carriage return or a zero byte, so the expected
// lines with a zero byte need the s suffix too. An empty text has its own code but shares the
// not-decimal wording, which leaves two spaces in the line.
TEST(StackSizeLine, RefusedTextsWriteTheCoresLineByteForByte) {
  const LineCase cases[] = {
      {StackCore::kSpu, "1000", "", 5632},
      {StackCore::kSpu, "12a", "[C+I Error] SPU stack size : 12a is not a decimal integer\n",
       std::nullopt, Code::kKernelStackNotDecimal},
      {StackCore::kVcu, "12\r", "[C+I Error] VCU stack size : 12\r is not a decimal integer\n",
       std::nullopt, Code::kKernelStackNotDecimal},
      {StackCore::kVpu, "", "[C+I Error] VPU stack size :  is not a decimal integer\n",
       std::nullopt, Code::kKernelStackEmpty},
      {StackCore::kVpu, "1000\0"s,
       "[C+I Error] VPU stack size : 1000\0 is not a decimal integer\n"s, std::nullopt,
       Code::kKernelStackNotDecimal},
      {StackCore::kSpu, "2147483647", "", 2576984832},
      {StackCore::kVcu, "2147483648", "[C+I Error] VCU stack size : 2147483648 is out of range\n",
       std::nullopt, Code::kKernelStackOutOfRange},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    testing::internal::CaptureStderr();
    const std::optional<uint32_t> size = readStackSize(c.core, c.text);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
    EXPECT_EQ(size, c.size);
    // The check alone writes nothing and gives the same answer.
    testing::internal::CaptureStderr();
    const tovu_reason::Outcome<uint32_t> reading = tovu_kernel::checkStackSize(c.core, c.text, 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // An accepted reading maps to no code, so one comparison covers accepted and refused rows.
    EXPECT_EQ(reading.ok() ? std::nullopt : std::optional<Code>(reading.reason().code()),
              c.refusal);
    if (c.size) {
      ASSERT_TRUE(reading.ok());
      EXPECT_EQ(reading.value(), *c.size);
    }
  }
}

// A host that sends std::cerr elsewhere (as an app does to reach the system
// log) replaces its buffer; the line must reach that buffer, whole and
// unpadded whatever width and fill the host left set, and nothing may go to
// file descriptor 2 behind the stream's back.
TEST(StackSizeLine, GoesToTheBufferAHostGaveStdCerr) {
  const LineCase cases[] = {
      {StackCore::kSpu, "12a", "[C+I Error] SPU stack size : 12a is not a decimal integer\n",
       std::nullopt},
      {StackCore::kVpu, "1000\0"s,
       "[C+I Error] VPU stack size : 1000\0 is not a decimal integer\n"s, std::nullopt},
      {StackCore::kVcu, "4294967296", "[C+I Error] VCU stack size : 4294967296 is out of range\n",
       std::nullopt},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    std::stringbuf host;
    // The old buffer must be put back before host goes out of scope at the end of the iteration,
    // or std::cerr would keep a pointer to a destroyed object.
    std::streambuf* const original = std::cerr.rdbuf(&host);
    const char originalFill = std::cerr.fill('*');
    // A formatted insertion would pad its output to 200 with asterisks and reset the width to 0,
    // so both the text and the width read afterwards reveal one.
    std::cerr.width(200);
    testing::internal::CaptureStderr();
    const std::optional<uint32_t> size = readStackSize(c.core, c.text);
    const std::string onDescriptor = testing::internal::GetCapturedStderr();
    // Passing 0 returns the width left by the call and clears it in the same step, so later output
    // to std::cerr is not padded.
    const std::streamsize widthAfter = std::cerr.width(0);
    std::cerr.fill(originalFill);
    std::cerr.rdbuf(original);
    EXPECT_EQ(host.str(), c.line);
    EXPECT_EQ(onDescriptor, "");
    EXPECT_EQ(size, c.size);
    // An unformatted write leaves the host's width for its own next insertion.
    EXPECT_EQ(widthAfter, 200);
  }
}

TEST(SectionText, RemovesOneTrailingLineFeedOnly) {
  // The explicit std::string gives the helper a result that does not depend on the lifetime of the
  // bytes passed in.
  auto textOf = [](const std::string& bytes) {
    return std::string(
        tovu_kernel::sectionText({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}));
  };
  EXPECT_EQ(textOf("1000\n"), "1000");
  EXPECT_EQ(textOf("1000"), "1000");
  // The line feed that remains is not forgiven later: the parser refuses "12\n", just as it
  // refuses the "12\r" left by a CRLF ending.
  EXPECT_EQ(textOf("12\n\n"), "12\n");
  EXPECT_EQ(textOf("12\r\n"), "12\r");
  EXPECT_EQ(textOf("\n"), "");
  EXPECT_EQ(textOf("\n1"), "\n1");
  EXPECT_EQ(textOf("1000\0"s), "1000\0"s);
  // A null pointer with size 0 is accepted input and reads as an empty text.
  EXPECT_EQ(std::string(tovu_kernel::sectionText({nullptr, 0})), "");
}

}  // namespace
