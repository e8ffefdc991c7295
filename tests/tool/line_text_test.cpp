// The text of diff's lines: pieces appended in place, and room that grows
// while the piece being appended lies in the text itself.
#include "compare/line_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LineText, GrowsWhileAppendingItsOwnText) {
  tovu_tool::LineText text;
  std::string expected = "abc";
  text.append(expected);
  // Each round doubles the text from a view of itself, past the first room
  // and the rooms after it.
  for (int round = 0; round < 10; ++round) {
    text.append(text.view());
    expected += expected;
    ASSERT_EQ(text.view(), expected) << round;
  }
  text.truncate(4);
  text += '!';
  EXPECT_EQ(text.view(), "abca!");
  text.clear();
  EXPECT_EQ(text.view(), "");
}

}  // namespace
