// The movement keys on screen: what is redrawn, where the one highlighted cell lands, and
// which keys write nothing at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "viewer_session.hpp"

namespace viewer_testing {
namespace {

using pc::keys::CtrlRight;
using pc::keys::Down;
using pc::keys::End;
using pc::keys::Enter;
using pc::keys::Home;
using pc::keys::Left;
using pc::keys::PgDn;
using pc::keys::PgUp;
using pc::keys::Right;
using pc::keys::Up;

// Views the 87-by-43 float matrix under the given header. The expectations below read each cell as
// its row plus its column; for example row 73, column 40 shows 113.
class DemoRealMatrix : public ViewerTest {
 protected:
  void run() { view(matrix.data(), 87, 43, "  REAL*4    "); }
  // Built once per test, before run, whose view call reads it.
  std::vector<float> matrix = sum_matrix<float>(87, 43);
};

// Row number of a grid row (screen rows 5-19) and the status text.
std::string row_label(const Screen& s, int view_row) {
  // Columns 1 to 7 hold the right-aligned row number, so view row 1 is read from screen row 5.
  return s.cells(view_row + 4, 1, 7);
}
std::string status(const Screen& s) {
  // The status text is 17 characters, for example "R: 87 C: 43      ". Row and column are each
  // right-aligned in two places.
  return s.cells(1, 60, 76);
}
// The 15-character text of a whole number from 1 to 999 in the real cells.
std::string real_text(int n) {
  const std::string digits = std::to_string(n);
  // Digits after the first, padded with zeros to six. For n = 113 this gives "13" + "000000", cut
  // to "130000".
  const std::string fraction = (digits.substr(1) + "000000").substr(0, 6);
  // For n = 113 the result is "   1.130000E+02", and for n = 5 it is "   5.000000E+00". The
  // exponent is a single digit, which limits n to three digits.
  return "   " + digits.substr(0, 1) + "." + fraction + "E+0" + std::to_string(digits.size() - 1);
}

TEST_F(DemoRealMatrix, PageDownStopsAtRow73) {
  // Each Snap records the screen after the PgDn before it. The closing "QY" quits the viewer so
  // that run returns.
  script({PgDn, Snap, PgDn, Snap, PgDn, Snap, PgDn, Snap, PgDn, Snap, PgDn, Snap, "QY"});
  run();
  const int tops[] = {16, 31, 46, 61, 73, 73};
  for (int i = 0; i < 6; ++i) {
    const Screen& s = shot(i);
    const std::string top = std::to_string(tops[i]);
    // Every top here has two digits, so the label is padded to seven characters.
    EXPECT_EQ(row_label(s, 1), std::string(7 - top.size(), ' ') + top) << "page " << i;
    // The five-space prefix fits only two-digit bottoms, which all of these are (30 to 87).
    EXPECT_EQ(row_label(s, 15), "     " + std::to_string(tops[i] + 14)) << "page " << i;
    // The highlight keeps its screen cell and shows the new row's value.
    EXPECT_EQ(s.cells(5, 8, 22), real_text(tops[i] + 1)) << "page " << i;
    EXPECT_EQ(status(s), "R: " + top + " C:  1      ");
    // Exactly one cell is highlighted at view row 1, column 1 and 15 characters wide, besides the
    // viewer's fixed bars.
    expect_attributes(s, viewer_attributes(1, 1, 15));
  }
}

TEST_F(DemoRealMatrix, EndShowsTheLastRowsAndColumns) {
  script({End, Snap, "QY"});
  run();
  const Screen& s = shot(0);
  const std::vector<std::string> expected = {
      "│Row/Col             40             41             42             43           │",
      "│     73   1.130000E+02   1.140000E+02   1.150000E+02   1.160000E+02           │",
      "│     74   1.140000E+02   1.150000E+02   1.160000E+02   1.170000E+02           │",
      "│     75   1.150000E+02   1.160000E+02   1.170000E+02   1.180000E+02           │",
      "│     76   1.160000E+02   1.170000E+02   1.180000E+02   1.190000E+02           │",
      "│     77   1.170000E+02   1.180000E+02   1.190000E+02   1.200000E+02           │",
      "│     78   1.180000E+02   1.190000E+02   1.200000E+02   1.210000E+02           │",
      "│     79   1.190000E+02   1.200000E+02   1.210000E+02   1.220000E+02           │",
      "│     80   1.200000E+02   1.210000E+02   1.220000E+02   1.230000E+02           │",
      "│     81   1.210000E+02   1.220000E+02   1.230000E+02   1.240000E+02           │",
      "│     82   1.220000E+02   1.230000E+02   1.240000E+02   1.250000E+02           │",
      "│     83   1.230000E+02   1.240000E+02   1.250000E+02   1.260000E+02           │",
      "│     84   1.240000E+02   1.250000E+02   1.260000E+02   1.270000E+02           │",
      "│     85   1.250000E+02   1.260000E+02   1.270000E+02   1.280000E+02           │",
      "│     86   1.260000E+02   1.270000E+02   1.280000E+02   1.290000E+02           │",
      "│     87   1.270000E+02   1.280000E+02   1.290000E+02   1.300000E+02           │",
  };
  // Screen rows 4 to 19 are the column header and the 15 grid rows, compared whole, frame
  // characters included.
  for (int row = 4; row <= 19; ++row) EXPECT_EQ(s.text[row], expected[row - 4]) << row;
  EXPECT_EQ(status(s), "R: 87 C: 43      ");
  // The highlight is on the view's bottom-right cell, which is row 87, column 43.
  expect_attributes(s, viewer_attributes(15, 4, 15));
}

TEST_F(DemoRealMatrix, CtrlRightStopsAtColumn40) {
  script({CtrlRight, Snap, CtrlRight, Snap, CtrlRight, Snap, CtrlRight, Snap,
          CtrlRight, Snap, CtrlRight, Snap, CtrlRight, Snap, CtrlRight, Snap,
          CtrlRight, Snap, CtrlRight, Snap, CtrlRight, Snap, "QY"});
  run();
  // The expected LEFTCOL after each press, the same values as in the arithmetic test.
  const int lefts[] = {5, 9, 13, 17, 21, 25, 29, 33, 37, 40, 40};
  for (int i = 0; i < 11; ++i) {
    const Screen& s = shot(i);
    const std::string left = std::to_string(lefts[i]);
    // Grid column k takes screen columns 8 + 15(k - 1) to 22 + 15(k - 1), so these are the headers
    // of the first and fourth visible columns.
    EXPECT_EQ(s.cells(4, 8, 22), std::string(15 - left.size(), ' ') + left) << i;
    const std::string right = std::to_string(lefts[i] + 3);
    EXPECT_EQ(s.cells(4, 53, 67), std::string(15 - right.size(), ' ') + right) << i;
    // The highlight stays on the view's first column, so the status column equals LEFTCOL.
    EXPECT_EQ(status(s), "R:  1 C: " + std::string(2 - left.size(), ' ') + left + "      ");
    expect_attributes(s, viewer_attributes(1, 1, 15));
  }
}

TEST_F(DemoRealMatrix, HighlightMoveRewritesTwoCellsAndTheStatus) {
  script({Snap, Right, Snap, Right, Snap, Down, Snap, "QY"});
  run();
  for (int i = 1; i < 4; ++i) {
    // Rows 2 to 24 leave out the status row (1). Their text never changes, so a move rewrites no
    // grid characters, only the two cells' attributes.
    for (int row = 2; row < 25; ++row) EXPECT_EQ(shot(i).text[row], shot(0).text[row]) << row;
  }
  expect_attributes(shot(1), viewer_attributes(1, 2, 15));
  expect_attributes(shot(2), viewer_attributes(1, 3, 15));
  expect_attributes(shot(3), viewer_attributes(2, 3, 15));
  EXPECT_EQ(status(shot(1)), "R:  1 C:  2      ");
  EXPECT_EQ(status(shot(3)), "R:  2 C:  3      ");
}

TEST_F(DemoRealMatrix, KeysAtTheArraysEdgeWriteNothing) {
  script({Snap, Up, Left, Snap, End, Snap, Down, Right, Snap, "QY"});
  run();
  // An unchanged retrace_waits count is taken to mean the keys caused no screen writes at all,
  // which the equal picture alone cannot show.
  EXPECT_TRUE(shot(1).same_picture(shot(0)));
  EXPECT_EQ(shot(1).retrace_waits, shot(0).retrace_waits) << "Up or Left at the top-left wrote";
  EXPECT_TRUE(shot(3).same_picture(shot(2)));
  EXPECT_EQ(shot(3).retrace_waits, shot(2).retrace_waits) << "Down or Right at the end wrote";
}

TEST_F(DemoRealMatrix, PageUpAtTheTopRedrawsTheSameScreen) {
  script({Snap, PgUp, Snap, "QY"});
  run();
  EXPECT_TRUE(shot(1).same_picture(shot(0)));
  // The picture is identical, but the higher count shows the screen was written again.
  EXPECT_GT(shot(1).retrace_waits, shot(0).retrace_waits);
}

TEST_F(DemoRealMatrix, ArrowsScrollAtTheViewsEdge) {
  script({Right, Right, Right, Right, Snap, Down, Down, Down, Down, Down, Down,
          Down,  Down,  Down,  Down,  Down, Down, Down, Down, Down, Snap, "QY"});
  run();
  // Three Rights move the highlight to view column 4, and the fourth scrolls LEFTCOL to 2 while
  // the highlight stays in place.
  EXPECT_EQ(shot(0).cells(4, 8, 22), "              2");
  EXPECT_EQ(status(shot(0)), "R:  1 C:  5      ");
  expect_attributes(shot(0), viewer_attributes(1, 4, 15));
  // Fourteen Downs reach view row 15, and the fifteenth scrolls TOPROW to 2, so the status shows
  // row 16.
  EXPECT_EQ(row_label(shot(1), 1), "      2");
  EXPECT_EQ(status(shot(1)), "R: 16 C:  5      ");
  expect_attributes(shot(1), viewer_attributes(15, 4, 15));
}

TEST_F(DemoRealMatrix, HomeAndEndRepaintTheOldHighlightPlain) {
  script({Down, Right, End, Snap, Up, Left, Home, Snap, "QY"});
  run();
  // Only one highlight is expected, so the cell highlighted before End was repainted plain.
  expect_attributes(shot(0), viewer_attributes(15, 4, 15));
  EXPECT_EQ(status(shot(0)), "R: 87 C: 43      ");
  expect_attributes(shot(1), viewer_attributes(1, 1, 15));
  EXPECT_EQ(status(shot(1)), "R:  1 C:  1      ");
  EXPECT_EQ(row_label(shot(1), 1), "      1");
}

TEST_F(DemoRealMatrix, GoToOutsideTheViewMakesTheTargetTopLeft) {
  // G opens GoTo. The row and then the column are typed, each followed by Enter.
  script({"G5", Enter, "20", Enter, Snap, "G80", Enter, "42", Enter, Snap, "QY"});
  run();
  const Screen& first = shot(0);
  EXPECT_EQ(first.cells(4, 1, 67),
            "Row/Col             20             21             22             23");
  EXPECT_EQ(row_label(first, 1), "      5");
  EXPECT_EQ(row_label(first, 15), "     19");
  EXPECT_EQ(first.cells(5, 8, 22), "   2.500000E+01");
  EXPECT_EQ(status(first), "R:  5 C: 20      ");
  expect_attributes(first, viewer_attributes(1, 1, 15));

  // Row 80 lies on the last page and column 42 in the last block: the view stops at the end.
  const Screen& second = shot(1);
  // Row 80 and column 42 cannot be the top-left cell, so the view stops at row 73 and column 40.
  // Row 80 is view row 8 (screen row 12), and column 42 is view column 3 (screen columns 38 to
  // 52), which shows 80 + 42 = 122.
  EXPECT_EQ(second.cells(4, 8, 22), "             40");
  EXPECT_EQ(row_label(second, 1), "     73");
  EXPECT_EQ(row_label(second, 8), "     80");
  EXPECT_EQ(second.cells(12, 38, 52), "   1.220000E+02");
  EXPECT_EQ(status(second), "R: 80 C: 42      ");
  expect_attributes(second, viewer_attributes(8, 3, 15));
}

TEST_F(DemoRealMatrix, GoToAShownCellOnlyMovesTheHighlight) {
  script({Snap, "G12", Enter, "3", Enter, Snap, "QY"});
  run();
  // Row 12, column 3 is inside the first view, so the header and grid text stay as they were.
  for (int row = 2; row <= 19; ++row) EXPECT_EQ(shot(1).text[row], shot(0).text[row]) << row;
  EXPECT_EQ(status(shot(1)), "R: 12 C:  3      ");
  expect_attributes(shot(1), viewer_attributes(12, 3, 15));
}

using SmallMatrix = ViewerTest;

// The whole 10-by-2 array fits on one screen. PgDn and Ctrl+Right redraw the same picture, nine
// Downs reach row 10, and a tenth writes nothing.
TEST_F(SmallMatrix, TenByTwoPagesOntoTheSameView) {
  auto m = sum_matrix<float>(10, 2);
  script({Snap, PgDn, Snap, CtrlRight, Snap, Down, Down, Down, Down, Down, Down, Down, Down, Down,
          Snap, Down, Snap, "QY"});
  view(m.data(), 10, 2);
  // Shot 1 follows PgDn and shot 2 follows Ctrl+Right.
  EXPECT_TRUE(shot(1).same_picture(shot(0)));
  EXPECT_TRUE(shot(2).same_picture(shot(0)));
  // Ctrl+Right wrote the screen again, even though the picture did not change.
  EXPECT_GT(shot(2).retrace_waits, shot(1).retrace_waits);
  expect_attributes(shot(3), viewer_attributes(10, 1, 15));
  EXPECT_EQ(status(shot(3)), "R: 10 C:  1      ");
  EXPECT_TRUE(shot(4).same_picture(shot(3)));
  EXPECT_EQ(shot(4).retrace_waits, shot(3).retrace_waits) << "Down on the last row wrote";
}

}  // namespace
}  // namespace viewer_testing
