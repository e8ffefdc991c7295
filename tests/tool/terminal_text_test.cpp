// Text made fit for the terminal: the run of printable ASCII is taken a word
// at a time, so each case puts the byte that ends the run at another place
// in or after a word of 8 bytes.
#include <gtest/gtest.h>

#include <string>

#include "output/utf8_text.h"

namespace {

struct TextCase {
  std::string bytes;
  std::string shown;
};

TEST(TerminalText, EndsTheRunOfPrintableBytesWhereverItStops) {
  const TextCase cases[] = {
      {"", ""},
      {"abcdefgh", "abcdefgh"},
      {"abcdefghijklmnopq", "abcdefghijklmnopq"},
      {std::string("\0bcdefgh", 8), "^@bcdefgh"},
      {"abcdefg\x1f", "abcdefg^_"},
      {"abcdefgh\x01ijk", "abcdefgh^Aijk"},
      {"abc\x7f"
       "defghijk",
       "abc^?defghijk"},
      {"abcdefghijklmn\x7f", "abcdefghijklmn^?"},
      {"~ !\x7e\x20\x21\x22\x23", "~ !~ !\"#"},
      {"abcdefgh\xc3\xa9ijklmnop", "abcdefgh\xc3\xa9ijklmnop"},
      {"abcdefg\xc2\x85", "abcdefg<U+0085>"},
      {"abcde\xff"
       "fghijklm",
       "abcde\xef\xbf\xbd"
       "fghijklm"},
      {"abcdefgh\x80", "abcdefgh\xef\xbf\xbd"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(tovu_tool::terminalText(c.bytes), c.shown) << c.bytes;
    std::string appended = "> ";
    tovu_tool::appendTerminalText(appended, c.bytes);
    EXPECT_EQ(appended, "> " + c.shown) << c.bytes;
  }
}

}  // namespace
