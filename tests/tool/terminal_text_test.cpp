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
  bool printable;  // every byte printable ASCII
};

TEST(TerminalText, FindsTheByteThatEndsThePrintableRunWhereverItLies) {
  const TextCase cases[] = {
      {"", "", true},
      {"abcdefgh", "abcdefgh", true},
      {"abcdefghijklmnopq", "abcdefghijklmnopq", true},
      {std::string("\0bcdefgh", 8), "^@bcdefgh", false},
      {"abcdefg\x1f", "abcdefg^_", false},
      {"abcdefgh\x01ijk", "abcdefgh^Aijk", false},
      {"\x1b"
       "bcdefghijk",
       "^[bcdefghijk", false},
      {"abc\x7f"
       "defghijk",
       "abc^?defghijk", false},
      {"abcdefghijklmn\x7f", "abcdefghijklmn^?", false},
      {"~ !\x7e\x20\x21\x22\x23", "~ !~ !\"#", true},
      {"abcdefgh\xc3\xa9ijklmnop", "abcdefgh\xc3\xa9ijklmnop", false},
      {"abcdefg\xc2\x85", "abcdefg<U+0085>", false},
      {"abcde\xff"
       "fghijklm",
       "abcde\xef\xbf\xbd"
       "fghijklm",
       false},
      {"abcdefgh\x80", "abcdefgh\xef\xbf\xbd", false},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(tovu_tool::terminalText(c.bytes), c.shown) << c.bytes;
    std::string appended = "> ";
    tovu_tool::appendTerminalText(appended, c.bytes);
    EXPECT_EQ(appended, "> " + c.shown) << c.bytes;
    EXPECT_EQ(tovu_tool::isPrintableAscii(c.bytes), c.printable) << c.bytes;
  }
}

}  // namespace
