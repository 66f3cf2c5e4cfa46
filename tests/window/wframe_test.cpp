/*
 * Checks Wframe through draw_frame, whose frame occupies rows top to top + rows + 1 and columns
 * left to left + cols + 1 around a rows by cols interior. A table of cases compares the whole top
 * line for each style, bracket kind, placement and title. The single tests check the ring and
 * interior attributes, the title's attribute and the cursor it leaves, the clipping of long
 * titles, and that cells outside the rectangle keep what a snapshot saw.
 */
#include <string>

#include "window_fixture.hpp"

namespace window_tests {
namespace {

// Glyph is a string because the box characters take several UTF-8 bytes; a count of zero or less
// gives an empty string.
std::string repeat(const std::string& glyph, int count) {
  std::string text;
  for (int k = 0; k < count; ++k) text += glyph;
  return text;
}

// Expected holds the top line from the left corner to the right one, cols + 2 glyphs.
struct TopLine {
  int style;
  int brackets;
  int placement;
  std::string_view title;
  int cols;
  std::string expected;
};

class FrameTopLineTest : public WindowFixture<testing_support::MachineTest>,
                         public ::testing::WithParamInterface<TopLine> {};

TEST_P(FrameTopLineTest, TitleBracketsAndLines) {
  const TopLine& p = GetParam();
  for (const int left : {0, 5}) {
    // Skipped where the right corner, column left + cols + 1, would pass column 79, as for cols 78
    // at left 5.
    if (left + p.cols + 1 > 79) continue;
    draw_frame({.top = 1,
                .left = left,
                .rows = 2,
                .cols = p.cols,
                .title = p.title,
                .style = p.style,
                .placement = p.placement,
                .brackets = p.brackets});
    EXPECT_EQ(text_at(1, left, left + p.cols + 1), p.expected) << "left " << left;
  }
}

// Left placement puts the corner, one line character, the opening bracket, a blank, the title and
// a blank, then lines up to the corner; bracket kinds 0 and 7 put line characters in the bracket
// cells. Centred with cols 20 and a four-character title, D = (20 - 6) / 2 = 7: lines in interior
// columns 1 to 5, bracket at 6, title at 8 to 11, closing bracket at 13, lines from 14 to 20. With
// cols 21, D is still 7 and the extra column goes to the right. Placement 9 centres as 1 does.
INSTANTIATE_TEST_SUITE_P(
    Titles, FrameTopLineTest,
    ::testing::Values(
        TopLine{1, 1, 0, "ABCD`", 20, "┌─┤ ABCD ├" + repeat("─", 11) + "┐"},
        TopLine{2, 2, 0, "ABCD`", 20, "╔═» ABCD «" + repeat("═", 11) + "╗"},
        TopLine{0, 1, 0, "ABCD`", 20, "  ╡ ABCD ╞" + repeat(" ", 12)},
        TopLine{0, 2, 0, "ABCD`", 20, "  » ABCD «" + repeat(" ", 12)},
        TopLine{1, 0, 0, "ABCD`", 20, "┌── ABCD " + repeat("─", 12) + "┐"},
        TopLine{2, 7, 0, "ABCD`", 20, "╔══ ABCD " + repeat("═", 12) + "╗"},
        // Centred: D = (cols - (L + 2)) / 2, truncated.
        TopLine{2, 1, 1, "ABCD`", 20, "╔" + repeat("═", 5) + "╡ ABCD ╞" + repeat("═", 7) + "╗"},
        TopLine{2, 1, 9, "ABCD`", 21, "╔" + repeat("═", 5) + "╡ ABCD ╞" + repeat("═", 8) + "╗"},
        TopLine{1, 2, 1, "Grid`", 78, "┌" + repeat("─", 34) + "» Grid «" + repeat("─", 36) + "┐"},
        // The title ends at its grave accent or NUL; an empty one leaves plain lines.
        TopLine{1, 1, 0, "AB`CD", 20, "┌─┤ AB ├" + repeat("─", 13) + "┐"},
        TopLine{1, 1, 0, std::string_view("AB\0CD", 5), 20, "┌─┤ AB ├" + repeat("─", 13) + "┐"},
        TopLine{1, 1, 0, "`", 20, "┌" + repeat("─", 20) + "┐"},
        TopLine{1, 1, 1, "", 20, "┌" + repeat("─", 20) + "┐"},
        // A title of cols - 4 characters just fits between the corners.
        TopLine{1, 1, 0, "ABCDEF`", 10, "┌─┤ ABCDEF ┐"}));

TEST_F(WindowTest, RingAndClearedInteriorWithTheirAttributes) {
  fill_screen();
  const ScreenSnapshot before = snapshot();
  draw_frame({.top = 2,
              .left = 3,
              .rows = 3,
              .cols = 6,
              .style = 2,
              .frame_attribute = 0x1F,
              .text_attribute = 0x2E});
  EXPECT_EQ(text_at(2, 3, 10), "╔══════╗");
  for (int row = 3; row <= 5; ++row) EXPECT_EQ(text_at(row, 3, 10), "║      ║") << row;
  EXPECT_EQ(text_at(6, 3, 10), "╚══════╝");
  // Frame rows 2 to 6 and columns 3 to 10: only these cells change, the ring taking 0x1F and the
  // blank interior 0x2E.
  for (int row = 2; row <= 6; ++row) {
    for (int column = 3; column <= 10; ++column) {
      const bool ring = row == 2 || row == 6 || column == 3 || column == 10;
      EXPECT_EQ(attribute_at(row, column), ring ? 0x1F : 0x2E) << row << "," << column;
    }
    EXPECT_EQ(text_at(row, 0, 2), before.text(row, 0, 2));
    EXPECT_EQ(text_at(row, 11, 79), before.text(row, 11, 79));
  }
  EXPECT_EQ(row_text(1), before.text(1));
  EXPECT_EQ(row_text(7), before.text(7));
}

TEST_F(WindowTest, StyleZeroIsABlankRingInTheFrameAttribute) {
  fill_screen();
  draw_frame({.top = 0,
              .left = 0,
              .rows = 23,
              .cols = 78,
              .style = 0,
              .frame_attribute = 0x07,
              .text_attribute = 0x07});
  // Rows 0 to 24 and columns 0 to 79 are all frame, so every cell is a blank; attributes are
  // compared as two hex digits a cell.
  EXPECT_EQ(screen_text(), repeat(std::string(80, ' ') + "\n", 24) + std::string(80, ' '));
  for (int row = 0; row < 25; ++row) EXPECT_EQ(row_attributes(row), repeat("07", 80)) << row;
}

TEST_F(WindowTest, TitleInTheFrameAttributeAndCursorAfterIt) {
  draw_frame({.top = 4,
              .left = 10,
              .rows = 2,
              .cols = 20,
              .title = "Head`",
              .style = 1,
              .placement = 1,
              .brackets = 1,
              .frame_attribute = 0x30,
              .text_attribute = 0x07});
  // D = 7: bracket at 16, blanks at 17 and 22, title at 18 to 21, bracket at 23.
  EXPECT_EQ(text_at(4, 16, 23), "┤ Head ├");
  // The brackets and the blanks around the title take the frame attribute as well.
  for (int column = 16; column <= 23; ++column) EXPECT_EQ(attribute_at(4, column), 0x30);
  // The cursor stays on column 22, the blank after the title.
  EXPECT_EQ(cursor(), std::make_pair(4, 22));
}

TEST_F(WindowTest, SelectedCharactersPersistForAnUnknownStyle) {
  draw_frame(
      {.top = 1, .left = 0, .rows = 1, .cols = 10, .title = "X`", .style = 2, .brackets = 2});
  draw_frame(
      {.top = 5, .left = 0, .rows = 1, .cols = 10, .title = "Y`", .style = 3, .brackets = 1});
  // The second call asks for brackets 1 and an unknown style, yet it gets the double lines and the
  // » « brackets the first call chose: these selections carry from one Wframe call to the next, so
  // this test depends on the call order.
  EXPECT_EQ(text_at(5, 0, 11), "╔═» Y «════╗");
  EXPECT_EQ(text_at(6, 0, 11), "║          ║");
  EXPECT_EQ(text_at(7, 0, 11), "╚══════════╝");
}

TEST_F(WindowTest, LongTitleAtTheLeftIsClippedBeforeTheCorner) {
  fill_screen();
  const ScreenSnapshot before = snapshot();
  draw_frame({.top = 3,
              .left = 0,
              .rows = 2,
              .cols = 10,
              .title = "ABCDEFGHIJKL`",
              .style = 1,
              .brackets = 1});
  // The title starts at column 4 and is cut at column 10, so only ABCDEFG shows and the corner at
  // 11 is kept.
  EXPECT_EQ(text_at(3, 0, 11), "┌─┤ ABCDEFG┐");
  EXPECT_EQ(text_at(3, 12, 79), before.text(3, 12, 79));
}

TEST_F(WindowTest, CentredTitleLongerThanTheFrameStaysBetweenTheCorners) {
  fill_screen();
  const ScreenSnapshot before = snapshot();
  // D = (10 - 18) / 2 = -4: the title would start three columns left of the frame.
  draw_frame({.top = 3,
              .left = 20,
              .rows = 2,
              .cols = 10,
              .title = "ABCDEFGHIJKLMNOP`",
              .style = 1,
              .placement = 1,
              .brackets = 2});
  // The title starts at left + 1 + D = 17: A to D fall on 17 to 20 and are dropped, E to N fill
  // the interior columns 21 to 30, and the brackets and blanks all fall outside the interior.
  EXPECT_EQ(text_at(3, 20, 31), "┌EFGHIJKLMN┐");
  EXPECT_EQ(text_at(3, 0, 19), before.text(3, 0, 19));
  EXPECT_EQ(text_at(3, 32, 79), before.text(3, 32, 79));
  EXPECT_EQ(text_at(4, 20, 31), "│          │");
}

TEST_F(WindowTest, TitleOfAFrameWithoutInteriorColumnsIsNotDrawn) {
  draw_frame(
      {.top = 3, .left = 20, .rows = 1, .cols = 0, .title = "Title`", .style = 1, .brackets = 1});
  // With cols 0 the corners meet at columns 20 and 21 and the title has no cell to go in; columns
  // 18, 19, 22 and 23 stay blank.
  EXPECT_EQ(text_at(3, 18, 23), "  ┌┐  ");
  EXPECT_EQ(text_at(4, 18, 23), "  ││  ");
  EXPECT_EQ(text_at(5, 18, 23), "  └┘  ");
}

}  // namespace
}  // namespace window_tests
