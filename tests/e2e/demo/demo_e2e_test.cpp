// The real demo program in a private tmux server at 80 x 25: the menu, both sample matrices,
// navigation, an edit, GoTo, Quit answered N and Y, and Q ending the program with status 0.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "golden_screens.hpp"
#include "tmux_driver.hpp"

namespace {

using e2e::TmuxSession;

const std::string kFirstMenuLine = " View A Real or Integer Matrix ?";
const std::string kSecondMenuLine = " Press : R-Real /  I-Integer / Q- Quit :";
const std::string kBlankGridRow =
    "│                                                                              │";

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Each test starts the demo program at 80 x 25 and waits until the menu's second line is on the
// screen, so every test begins at the menu.
class DemoProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    session = std::make_unique<TmuxSession>(std::vector<std::string>{DCDEMO_PROGRAM});
    ASSERT_TRUE(session->wait_for_text(kSecondMenuLine)) << session->screen();
  }

  // Columns first to first + count - 1 of a screen row.
  std::string cells(int row, int first, int count) const {
    // Builds the text one glyph per screen column from the styled screen, so the result is
    // compared cell by cell and not by position within a byte string.
    const auto screen = session->styled_screen();
    std::string text;
    for (int column = first; column < first + count; ++column) {
      text += screen[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)].glyph;
    }
    return text;
  }
  // Waits until the cells hold the text; returns what they hold then.
  std::string wait_for_cells(int row, int first, const std::string& text) const {
    // Counts bytes of the text as columns, which suits the ASCII texts the tests pass; the wait's
    // result is ignored and the cells are read again, so a failed expectation prints what the
    // cells held at the end.
    const int count = static_cast<int>(text.size());
    session->wait_until([&] { return cells(row, first, count) == text; });
    return cells(row, first, count);
  }
  // The status text, such as "R:  2 C:  2", starts at column 60 of screen row 1.
  std::string wait_for_status(const std::string& text) const { return wait_for_cells(1, 60, text); }
  // Reverse video of the terminal's own colours (attribute 70h) over the columns of a row,
  // and nowhere else on it within the cells' area (screen columns 8 to 77).
  void expect_highlight(int row, int first, int last) const {
    // Passing a first column above the last, as in (5, 0, -1), asserts that no cell between
    // columns 8 and 77 of the row is reversed.
    const auto screen = session->styled_screen();
    for (int column = 8; column <= 77; ++column) {
      const auto& cell = screen[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
      const bool reversed = cell.reverse && cell.foreground == -1 && cell.background == -1;
      EXPECT_EQ(reversed, column >= first && column <= last)
          << "row " << row << " column " << column;
    }
  }
  // Only as many rows as the golden text holds are compared, but the pane must still have all 25
  // rows.
  void expect_screen(const char* golden) const {
    const std::vector<std::string> expected = lines_of(golden);
    const std::vector<std::string> shown = session->lines();
    ASSERT_EQ(shown.size(), 25u);
    for (std::size_t row = 0; row < expected.size(); ++row) {
      EXPECT_EQ(shown[row], expected[row]) << "screen row " << row;
    }
  }
  // Settles after the prompt appears so the first line and the cursor are read once the screen is
  // complete; the cursor at column 50 sits just past the 40-column second line that starts at
  // column 10.
  void expect_menu() const {
    EXPECT_TRUE(session->wait_for_text(kSecondMenuLine));
    session->settle();
    EXPECT_EQ(cells(10, 10, 32), kFirstMenuLine);
    EXPECT_EQ(cells(11, 10, 40), kSecondMenuLine);
    EXPECT_EQ(session->row(0), "");
    EXPECT_EQ(session->cursor(), (e2e::Cursor{50, 11, true}));
  }

  std::unique_ptr<TmuxSession> session;
};

TEST_F(DemoProgram, RealMatrixBrowseEditGoToAndQuit) {
  expect_menu();
  session->type("R");
  ASSERT_EQ(wait_for_status("R:  1 C:  1      "), "R:  1 C:  1      ");
  session->settle();
  expect_screen(viewer_testing::kRealFirstScreen);
  // The row label takes columns 1 to 7 and each real cell 15 columns, so the first cell spans 8 to
  // 22 and the second 23 to 37.
  expect_highlight(5, 8, 22);
  EXPECT_FALSE(session->cursor().shown);

  session->send_keys({"Down", "Right"});
  EXPECT_EQ(wait_for_status("R:  2 C:  2      "), "R:  2 C:  2      ");
  expect_highlight(6, 23, 37);
  expect_highlight(5, 0, -1);

  // A page is the 15 grid rows 5 to 19, so NPage takes row 2 to row 17, and the view's top row
  // becomes 16.
  session->send_key("NPage");
  EXPECT_EQ(wait_for_status("R: 17 C:  2      "), "R: 17 C:  2      ");
  EXPECT_EQ(cells(5, 1, 7), "     16");

  session->send_key("End");
  // In column 43, the fourth shown cell (43 = 40 + 3), the highlight spans 8 + 3 * 15 = 53 to 67;
  // the cells there hold row + column, so 87 + 40 shows as 127.
  EXPECT_EQ(wait_for_status("R: 87 C: 43      "), "R: 87 C: 43      ");
  EXPECT_EQ(session->row(19),
            "│     87   1.270000E+02   1.280000E+02   1.290000E+02   1.300000E+02           │");
  expect_highlight(19, 53, 67);

  // Edit the bottom-right cell.
  session->type("E");
  EXPECT_EQ(wait_for_cells(20, 1, " Enter Cell Value: "), " Enter Cell Value: ");
  EXPECT_EQ(cells(20, 60, 12), "<Esc-Cancel>");
  // The cursor at column 20 is just past " Enter Cell Value: ", which starts at column 1 and is 19
  // columns long.
  EXPECT_EQ(session->cursor(), (e2e::Cursor{20, 20, true}));
  session->type("2.5");
  session->send_key("Enter");
  EXPECT_EQ(wait_for_cells(19, 53, "   2.500000E+00"), "   2.500000E+00");
  EXPECT_EQ(session->wait_for_row(20, [](const std::string& r) { return r == kBlankGridRow; }),
            kBlankGridRow);
  expect_highlight(19, 53, 67);
  EXPECT_FALSE(session->cursor().shown);

  // GoTo row 5, column 20: the view starts there.
  session->type("G");
  EXPECT_EQ(wait_for_cells(20, 1, " Go To Row: "), " Go To Row: ");
  session->type("5");
  session->send_key("Enter");
  session->type("20");
  session->send_key("Enter");
  EXPECT_EQ(wait_for_status("R:  5 C: 20      "), "R:  5 C: 20      ");
  EXPECT_EQ(cells(4, 1, 67), "Row/Col             20             21             22             23");
  EXPECT_EQ(cells(5, 1, 7), "      5");
  expect_highlight(5, 8, 22);

  // Quit answered N keeps the viewer; Y returns to the menu.
  session->type("Q");
  EXPECT_EQ(wait_for_cells(20, 1, "Return To Main Menu ?(Y/N): "), "Return To Main Menu ?(Y/N): ");
  // The cursor at column 29 follows the 28-column question that starts at column 1.
  EXPECT_EQ(session->cursor(), (e2e::Cursor{29, 20, true}));
  session->type("N");
  EXPECT_EQ(session->wait_for_row(20, [](const std::string& r) { return r == kBlankGridRow; }),
            kBlankGridRow);
  EXPECT_EQ(cells(1, 60, 17), "R:  5 C: 20      ");
  session->type("Q");
  EXPECT_EQ(wait_for_cells(20, 1, "Return To Main Menu ?(Y/N): "), "Return To Main Menu ?(Y/N): ");
  session->type("Y");
  expect_menu();

  session->type("Q");
  EXPECT_EQ(session->wait_for_exit(), 0);
}

TEST_F(DemoProgram, IntegerMatrixColumnBlocksAndQuit) {
  // A lowercase key works like its capital at the menu; "qy" below ends the viewer in the same
  // way.
  session->type("i");
  ASSERT_EQ(wait_for_cells(1, 1, "   INTEGER*2  I2    69 Rows    39 Cols"),
            "   INTEGER*2  I2    69 Rows    39 Cols");
  session->settle();
  expect_screen(viewer_testing::kIntegerFirstScreen);
  expect_highlight(5, 8, 14);

  // Integer cells are 7 columns wide, and C-Right moves a block of 10 columns, from 1 to 11, where
  // row 1 holds 1 + 11 = 12.
  session->send_key("C-Right");
  EXPECT_EQ(wait_for_status("R:  1 C: 11      "), "R:  1 C: 11      ");
  EXPECT_EQ(cells(4, 1, 14), "Row/Col     11");
  EXPECT_EQ(cells(5, 8, 7), "     12");
  session->send_keys({"C-Right", "C-Right", "Left"});
  EXPECT_EQ(wait_for_status("R:  1 C: 29      "), "R:  1 C: 29      ");
  // After the Left, the view starts at column 29, so its tenth cell, columns 8 + 9 * 7 = 71 to 77,
  // shows column 38.
  EXPECT_EQ(cells(4, 71, 7), "     38");  // one column back from the last block, 30-39
  session->send_keys({"C-Left", "Home"});
  EXPECT_EQ(wait_for_status("R:  1 C:  1      "), "R:  1 C:  1      ");

  session->type("qy");
  expect_menu();
  session->type("q");
  EXPECT_EQ(session->wait_for_exit(), 0);
}

TEST_F(DemoProgram, QAtOnceEndsWithStatusZero) {
  expect_menu();
  session->type("Q");
  EXPECT_EQ(session->wait_for_exit(), 0);
}

}  // namespace
