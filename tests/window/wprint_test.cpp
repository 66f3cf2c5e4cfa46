/*
 * Tests Wprint's word wrapping on framed windows through the WindowTest fixture: each test opens a
 * window, prints text ended by a grave accent or by the string's end, then checks screen text,
 * attributes, the window's own cursor and the screen cursor. The traced cases are: the first line
 * stops at column cols - 1; a line breaks at its last blank, which starts the next line again; a
 * word without a blank moves whole to the next line, or is cut at the limit; and printing past the
 * last row scrolls the interior.
 */
#include <string>

#include "window_fixture.hpp"

namespace window_tests {
namespace {

// A window of 20 columns whose position (r, c) is screen (2 + r, 10 + c).
class WprintTest : public WindowTest {
 protected:
  std::uint16_t open(int rows = 5, int cols = 20) {
    wid = open_window(
        {.top = 2, .left = 10, .rows = rows, .cols = cols, .style = 1, .text_attribute = 0x1E});
    return wid;
  }
  // Window columns [first, last] of window row r.
  std::string line(int r, int first, int last) const {
    return text_at(2 + r, 10 + first, 10 + last);
  }
  // Uses cols_ rather than the opened width, so any test that opens a narrower window sets cols_
  // to the same count first.
  std::string whole_line(int r) const { return line(r, 1, cols_); }

  std::uint16_t wid = 0;
  int cols_ = 20;
};

TEST_F(WprintTest, WorkedExampleBreaksAtTheLastBlankAndRepeatsIt) {
  open();
  Wprint(wid, "the quick brown fox jumps`");
  // "the quick brown" is 15 characters, and " fox" would end past column 19, so the line breaks at
  // the blank after "brown" and that blank opens row 2.
  EXPECT_EQ(whole_line(1), "the quick brown     ");
  EXPECT_EQ(whole_line(2), " fox jumps          ");
  // " fox jumps" is 10 characters on row 2, so the cursor stands at (2, 11), which is screen (2 +
  // 2, 10 + 11).
  EXPECT_EQ(window_cursor(wid), std::make_pair(2, 11));
  EXPECT_EQ(cursor(), std::make_pair(4, 21));
  // Screen (3, 11) is window (1, 1), so it checks that the printed text takes the window's text
  // attribute.
  EXPECT_EQ(attribute_at(3, 11), 0x1E);
  EXPECT_EQ(attribute_at(4, 20), 0x1E);
}

TEST_F(WprintTest, TextThatFitsLeavesTheCursorJustAfterIt) {
  open();
  set_window_cursor(wid, 3, 4);
  Wprint(wid, "hello`there");
  // "hello" fills columns 4 to 8, and column 9 stays blank because the grave accent ends the text
  // before "there".
  EXPECT_EQ(line(3, 4, 9), "hello ");
  EXPECT_EQ(window_cursor(wid), std::make_pair(3, 9));
  EXPECT_EQ(cursor(), std::make_pair(5, 19));
}

TEST_F(WprintTest, FirstLineMayUseColumnsUpToColsMinusOne) {
  open();
  Wprint(wid, "abcdefghijklmnopqr`");  // 18 characters: the terminator at column 19 fits
  EXPECT_EQ(window_cursor(wid), std::make_pair(1, 19));
  set_window_cursor(wid, 2, 1);
  Wprint(wid, "abcdefghijklmnopqrs`");  // 19: the terminator would stand at 20
  // The 19-character word would leave the cursor at column 20, so it moves whole to row 3, and row
  // 2 stays blank.
  EXPECT_EQ(line(2, 1, 20), std::string(20, ' '));
  EXPECT_EQ(line(3, 1, 19), "abcdefghijklmnopqrs");
}

TEST_F(WprintTest, EmptyTextMovesOnlyFromTheLastColumn) {
  open();
  set_window_cursor(wid, 2, 19);
  Wprint(wid, "`");
  EXPECT_EQ(window_cursor(wid), std::make_pair(2, 19));
  // Column 19 is not the last column, so empty text leaves the cursor where it was: screen (2 + 2,
  // 10 + 19).
  EXPECT_EQ(cursor(), std::make_pair(4, 29));
  set_window_cursor(wid, 2, 20);
  Wprint(wid, "");
  // From the last column, 20, even empty text moves the cursor to column 1 of the next row.
  EXPECT_EQ(window_cursor(wid), std::make_pair(3, 1));
  EXPECT_EQ(cursor(), std::make_pair(5, 11));
}

TEST_F(WprintTest, EmptyTextAtTheLastColumnOfTheLastRowScrolls) {
  open();
  Wprint(wid, "top line`");
  set_window_cursor(wid, 5, 1);
  Wprint(wid, "bottom`");
  set_window_cursor(wid, 5, 20);
  Wprint(wid, "`");
  EXPECT_EQ(whole_line(4), "bottom              ");
  EXPECT_EQ(whole_line(5), std::string(20, ' '));
  EXPECT_EQ(attribute_at(7, 30), 0x1E);
  EXPECT_EQ(whole_line(1), std::string(20, ' ')) << "row 1 scrolled away";
  EXPECT_EQ(window_cursor(wid), std::make_pair(5, 1));
  // The bottom frame row, screen row 2 + 6, must survive the scroll of the interior.
  EXPECT_EQ(text_at(8, 10, 31), "└────────────────────┘");
}

TEST_F(WprintTest, WordWithoutBlankMovesWholeToTheNextLine) {
  open();
  set_window_cursor(wid, 1, 16);
  Wprint(wid, "abcdefgh`");
  // From column 16, the eight letters would pass column 19, and the word has no blank, so columns
  // 16 to 20 stay blank.
  EXPECT_EQ(line(1, 16, 20), "     ");
  EXPECT_EQ(whole_line(2), "abcdefgh            ");
  EXPECT_EQ(window_cursor(wid), std::make_pair(2, 9));
}

TEST_F(WprintTest, BreakingOnTheLastRowScrollsTheInterior) {
  open(2);
  set_window_cursor(wid, 2, 1);
  Wprint(wid, "the quick brown fox jumps`");
  EXPECT_EQ(whole_line(1), "the quick brown     ");
  EXPECT_EQ(whole_line(2), " fox jumps          ");
  // With only 2 rows, starting on row 2, the break scrolls "the quick brown" up to row 1.
  EXPECT_EQ(window_cursor(wid), std::make_pair(2, 11));
}

TEST_F(WprintTest, WordLongerThanTheLineIsBrokenAtTheLimitAndEnds) {
  open();
  const std::string word = "abcdefghijklmnopqrstuvwxyz0123456789";
  Wprint(wid, word);
  // Moved once to a fresh line, then cut at the first line's limit (cols - 1).
  EXPECT_EQ(whole_line(1), std::string(20, ' '));
  EXPECT_EQ(whole_line(2), word.substr(0, 19) + " ");
  EXPECT_EQ(whole_line(3), word.substr(19) + "   ");
  // 36 - 19 = 17 characters are left for row 3, so the cursor ends at column 18.
  EXPECT_EQ(window_cursor(wid), std::make_pair(3, 18));
}

TEST_F(WprintTest, ContinuationLineWithoutBlankIsBrokenAtTheLimit) {
  open();
  Wprint(wid, "ab ABCDEFGHIJKLMNOPQRSTUVWXYZ0123`");
  EXPECT_EQ(whole_line(1), "ab                  ");
  // The continuation line holds the repeated blank plus 19 letters and fills all 20 columns; the
  // remaining 11 characters leave the cursor at 12.
  EXPECT_EQ(whole_line(2), " ABCDEFGHIJKLMNOPQRS");
  EXPECT_EQ(whole_line(3), "TUVWXYZ0123         ");
  EXPECT_EQ(window_cursor(wid), std::make_pair(3, 12));
}

TEST_F(WprintTest, NarrowWindowsTakeEveryCharacterAndEnd) {
  cols_ = 2;
  open(6, 2);
  Wprint(wid, "ab cd`");
  EXPECT_EQ(whole_line(1), "  ");
  // The first-line limit is cols - 1 = 1, so each line takes one letter, except row 4, which holds
  // the repeated blank and then "c".
  EXPECT_EQ(whole_line(2), "a ");
  EXPECT_EQ(whole_line(3), "b ");
  EXPECT_EQ(whole_line(4), " c");
  EXPECT_EQ(whole_line(5), "d ");
  EXPECT_EQ(window_cursor(wid), std::make_pair(5, 2));
}

TEST_F(WprintTest, OneColumnWindowTakesACharacterALine) {
  cols_ = 1;
  open(6, 1);
  Wprint(wid, "abc`");
  EXPECT_EQ(whole_line(1), " ");
  EXPECT_EQ(whole_line(2), "a");
  EXPECT_EQ(whole_line(3), "b");
  EXPECT_EQ(whole_line(4), "c");
  // After "c" fills the single column of row 4, the cursor wraps to (5, 1).
  EXPECT_EQ(window_cursor(wid), std::make_pair(5, 1));
}

TEST_F(WprintTest, LongTextOnAScrollingWindowEnds) {
  open(3);
  std::string text;
  for (int k = 0; k < 40; ++k) text += "word" + std::to_string(k) + " ";
  text += std::string(100, 'x');
  Wprint(wid, text);
  // Only checks that about 300 characters on a 3-row window end, with the last row holding x's.
  EXPECT_EQ(window_cursor(wid).first, 3);
  EXPECT_EQ(line(3, 1, 1), "x");
}

TEST_F(WprintTest, GraveAccentEndsTheText) {
  open();
  Wprint(wid, "ab`cd");
  EXPECT_EQ(line(1, 1, 4), "ab  ");
  EXPECT_EQ(window_cursor(wid), std::make_pair(1, 3));
}

}  // namespace
}  // namespace window_tests
