#include <gtest/gtest.h>

#include <iostream>
#include <locale>
#include <sstream>
#include <string>

#include "tovu_ci_compiler.h"

namespace {

// Sends std::cout into a string for the lifetime of the object.
class CapturedCout {
 public:
  // Installing the new buffer returns the old one, which is kept for the destructor.
  CapturedCout() : saved_(std::cout.rdbuf(text_.rdbuf())) {}
  // Runs before text_ is destroyed, so std::cout is not left pointing at a dead buffer.
  ~CapturedCout() { std::cout.rdbuf(saved_); }
  CapturedCout(const CapturedCout&) = delete;
  CapturedCout& operator=(const CapturedCout&) = delete;
  std::string text() const { return text_.str(); }

 private:
  // Declared before saved_ because members are initialized in this order, and the initializer of
  // saved_ already uses this stream's buffer.
  std::ostringstream text_;
  std::streambuf* saved_;
};

std::string printed(ciExeInfoFlag flags) {
  const CapturedCout captured;
  _ciPrintExeInfo(flags);
  // The returned string is built before the capture ends, so it holds the whole report.
  return captured.text();
}

TEST(PrintExeInfo, NamesTheSetFlagsInOrder) {
  EXPECT_EQ(printed(0x16),
            "[C+I] ciExeInfoFlag is 16\n"
            "[C+I] Found CI_EXFB_HAS_ASYNC_COPY\n"
            "[C+I] Found CI_EXFB_HAS_EDMA\n"
            "[C+I] Found CI_EXFB_HAS_HSE_WAIT\n");
}

// Bit 0x200 has no name: it shows in the word but gets no line of its own.
TEST(PrintExeInfo, UnnamedBitPrintsOnlyTheWord) {
  EXPECT_EQ(printed(0x200), "[C+I] ciExeInfoFlag is 200\n");
  EXPECT_EQ(printed(0), "[C+I] ciExeInfoFlag is 0\n");
}

// The unknown line shows only the top bit, not the whole word, and the unnamed bits that are also
// set add no lines.
TEST(PrintExeInfo, AllOnesReportsUnknownAndEveryFlagWithOsgBufferLast) {
  EXPECT_EQ(printed(~ciExeInfoFlag{0}),
            "[C+I] ciExeInfoFlag is ffffffffffffffff\n"
            "[C+I] Found Unknown Exe Info: 8000000000000000\n"
            "[C+I] Found CI_EXFB_G\n"
            "[C+I] Found CI_EXFB_HAS_ASYNC_COPY\n"
            "[C+I] Found CI_EXFB_HAS_EDMA\n"
            "[C+I] Found CI_EXFB_HAS_HSE_SET_WAIT\n"
            "[C+I] Found CI_EXFB_HAS_HSE_WAIT\n"
            "[C+I] Found CI_EXFB_HAS_HSE_WAKE\n"
            "[C+I] Found CI_EXFB_TOVU25\n"
            "[C+I] Found CI_EXFB_TOVU30\n"
            "[C+I] Found CI_EXFB_TOVU31\n"
            "[C+I] Found CI_EXFB_USE_OSG_BUFFER\n");
}

TEST(PrintExeInfo, UnknownBitAlone) {
  EXPECT_EQ(printed(CI_EXFB_UNKNOWN | CI_EXFB_USE_OSG_BUFFER | CI_EXFB_TOVU30),
            "[C+I] ciExeInfoFlag is 8000000000000180\n"
            "[C+I] Found Unknown Exe Info: 8000000000000000\n"
            "[C+I] Found CI_EXFB_TOVU30\n"
            "[C+I] Found CI_EXFB_USE_OSG_BUFFER\n");
}

TEST(PrintExeInfo, GivesTheStreamItsFormatFlagsBack) {
  const CapturedCout captured;
  const std::ios_base::fmtflags before = std::cout.flags();
  _ciPrintExeInfo(0x16);
  EXPECT_EQ(std::cout.flags(), before);
  // Would print ff if the report's hexadecimal base had stayed on; the newline searched for before
  // 255 is the one that ends the report.
  std::cout << 255 << '\n';
  EXPECT_NE(captured.text().find("\n255\n"), std::string::npos) << captured.text();
}

TEST(PrintExeInfo, KeepsTheHostsOtherSettingsAndRestoresItsBase) {
  const CapturedCout captured;
  const std::ios_base::fmtflags saved = std::cout.flags();
  // The report switches the base to hexadecimal but keeps showbase, hence 0x200; afterwards 8
  // prints in the host's octal as 010.
  std::cout << std::oct << std::showbase;
  const std::ios_base::fmtflags before = std::cout.flags();
  _ciPrintExeInfo(0x200);
  EXPECT_EQ(std::cout.flags(), before);
  std::cout << 8 << '\n';
  // Without this, octal and showbase would carry over into later tests, which expect no 0x prefix.
  std::cout.flags(saved);
  EXPECT_EQ(captured.text(), "[C+I] ciExeInfoFlag is 0x200\n010\n");
}

// Digits in groups of three, as a host's locale may have it.
struct GroupingThousands : std::numpunct<char> {
  char do_thousands_sep() const override { return ','; }
  std::string do_grouping() const override { return "\3"; }
};

// The flag word and its unknown bit print as bare digits whatever the
// locale of std::cout; the host's own numbers keep its grouping.
TEST(PrintExeInfo, TheHostsGroupingLocaleLeavesTheDigitsUngrouped) {
  const CapturedCout captured;
  const std::locale saved =
      std::cout.imbue(std::locale(std::cout.getloc(), new GroupingThousands()));
  _ciPrintExeInfo(CI_EXFB_UNKNOWN | 0x16);
  std::cout << 1234567 << '\n';
  std::cout.imbue(saved);
  EXPECT_EQ(captured.text(),
            "[C+I] ciExeInfoFlag is 8000000000000016\n"
            "[C+I] Found Unknown Exe Info: 8000000000000000\n"
            "[C+I] Found CI_EXFB_HAS_ASYNC_COPY\n"
            "[C+I] Found CI_EXFB_HAS_EDMA\n"
            "[C+I] Found CI_EXFB_HAS_HSE_WAIT\n"
            "1,234,567\n");
}

// A global locale that groups digits, set around the report as a host may
// set it for its whole process: every stream made while it holds groups its
// numbers (the check on a fresh stream shows that it does), the report's
// numbers stay bare digits.
TEST(PrintExeInfo, AGroupingGlobalLocaleLeavesTheDigitsUngrouped) {
  const CapturedCout captured;
  const std::locale saved =
      std::locale::global(std::locale(std::locale::classic(), new GroupingThousands()));
  _ciPrintExeInfo(CI_EXFB_UNKNOWN | 0x16);
  std::ostringstream fresh;
  fresh << 1234567;
  std::locale::global(saved);
  EXPECT_EQ(fresh.str(), "1,234,567");
  EXPECT_EQ(captured.text(),
            "[C+I] ciExeInfoFlag is 8000000000000016\n"
            "[C+I] Found Unknown Exe Info: 8000000000000000\n"
            "[C+I] Found CI_EXFB_HAS_ASYNC_COPY\n"
            "[C+I] Found CI_EXFB_HAS_EDMA\n"
            "[C+I] Found CI_EXFB_HAS_HSE_WAIT\n");
}

// A width and fill set just before the call act as on any insertion into
// std::cout: they pad the report's first insertion, the width is then used
// up, and the fill and the other flags stay as the host set them.
TEST(PrintExeInfo, TheHostsWidthPadsTheFirstInsertionAndIsUsedUp) {
  struct WidthCase {
    const char* what;
    std::ios_base::fmtflags adjust;
    std::streamsize width;
    std::string expected;
  };
  // The first insertion, up to and including the space after "is", has 23 characters, so width 30
  // adds 7 fill characters: before the text with right, after it with left.
  const WidthCase cases[] = {
      {"right (the default)", std::ios_base::right, 30,
       "*******[C+I] ciExeInfoFlag is 10\n[C+I] Found CI_EXFB_HAS_HSE_WAIT\n"},
      {"left", std::ios_base::left, 30,
       "[C+I] ciExeInfoFlag is *******10\n[C+I] Found CI_EXFB_HAS_HSE_WAIT\n"},
      // Narrower than the first insertion: nothing to pad, and used up all the same.
      {"width 1", std::ios_base::right, 1,
       "[C+I] ciExeInfoFlag is 10\n[C+I] Found CI_EXFB_HAS_HSE_WAIT\n"},
  };
  for (const WidthCase& c : cases) {
    SCOPED_TRACE(c.what);
    const CapturedCout captured;
    const std::ios_base::fmtflags saved = std::cout.flags();
    const char savedFill = std::cout.fill('*');
    // The mask clears the other adjustment bits, so the check after the call can compare for
    // equality.
    std::cout.setf(c.adjust, std::ios_base::adjustfield);
    std::cout.width(c.width);
    _ciPrintExeInfo(0x10);
    EXPECT_EQ(std::cout.width(), 0);
    EXPECT_EQ(std::cout.fill(), '*');
    EXPECT_EQ(std::cout.flags() & std::ios_base::adjustfield, c.adjust);
    // The host's next insertion is not padded.
    std::cout << 7 << '\n';
    // Fill and flags are put back by hand; the width needs no reset, being 0 already.
    std::cout.fill(savedFill);
    std::cout.flags(saved);
    EXPECT_EQ(captured.text(), c.expected + "7\n");
  }
}

}  // namespace
