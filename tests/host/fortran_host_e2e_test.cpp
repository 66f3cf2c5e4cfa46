// The Fortran 77 example host in a real terminal: its REAL*8 and INTEGER*4 matrices in the
// viewer, an edit of each, and the host's own output before and after showing the edits.
#include <gtest/gtest.h>

#include "tmux_driver.hpp"

namespace {

// Top and bottom edges of the boxed header line, across the whole screen width.
const char* const kFrameTop =
    "┌──────────────────────────────────────────────────────────────────────────────┐";
const char* const kFrameBottom =
    "└──────────────────────────────────────────────────────────────────────────────┘";

// The host shows its REAL*8 matrix, then its INTEGER*4 one, each edited once, then prints cells of
// both.
TEST(FortranHost, ShowsBothMatricesAndSeesTheEdits) {
  e2e::TmuxSession session({FORTRAN_HOST});
  ASSERT_TRUE(session.wait_for_text("REAL*8 HOST")) << session.screen();
  session.settle();
  const auto r8 = session.lines();
  EXPECT_EQ(r8[0], kFrameTop);
  // Title, kind R8, 30 rows, 6 columns and the cursor at row 1, column 1.
  EXPECT_EQ(r8[1],
            "│  REAL*8 HOST R8    30 Rows     6 Cols                     R:  1 C:  1        │");
  EXPECT_EQ(r8[2], kFrameBottom);
  EXPECT_EQ(r8[4],
            "│Row/Col              1              2              3              4           │");
  // Element (i, j) is i times 10 to the power j minus 3, plus j / 1000: (1, 1) is 0.01 + 0.001 =
  // 1.1D-02 and (15, 4) is 150 + 0.004.
  EXPECT_EQ(r8[5],
            "│      1   1.100000D-02   1.020000D-01   1.003000D+00   1.000400D+01           │");
  EXPECT_EQ(r8[19],
            "│     15   1.510000D-01   1.502000D+00   1.500300D+01   1.500040D+02           │");
  // The key line is the screen's last line.
  EXPECT_EQ(r8[23],
            "│ Edit GoTo Quit    ↑↓→← Ctrl→← PgUp PgDn Home End                             │");

  // Edit cell (1, 1) with a D exponent, then quit.
  session.send_key("e");
  ASSERT_TRUE(session.wait_for_text("Enter Cell Value:")) << session.screen();
  // A Fortran D exponent: 1.5D3 is 1500, shown as 1.500000D+03.
  session.type("1.5D3");
  session.send_key("Enter");
  ASSERT_TRUE(session.wait_for_text("1.500000D+03")) << session.screen();
  session.send_key("q");
  ASSERT_TRUE(session.wait_for_text("Return To Main Menu ?(Y/N):")) << session.screen();
  // Confirming the quit returns to the host, which goes on to its second matrix.
  session.send_key("y");

  ASSERT_TRUE(session.wait_for_text("INTEGER*4   I4")) << session.screen();
  session.settle();
  const auto i4 = session.lines();
  // Only the first 10 of its 14 columns fit on one screen.
  EXPECT_EQ(i4[1],
            "│  INTEGER*4   I4    25 Rows    14 Cols                     R:  1 C:  1        │");
  EXPECT_EQ(i4[4],
            "│Row/Col      1      2      3      4      5      6      7      8      9     10 │");
  // Element (i, j) is 1000 i + j, so the cell edited below, (2, 1), held 2001.
  EXPECT_EQ(i4[5],
            "│      1   1001   1002   1003   1004   1005   1006   1007   1008   1009   1010 │");

  // Edit cell (2, 1), then quit.
  session.send_keys({"Down", "e"});
  ASSERT_TRUE(session.wait_for_text("Enter Cell Value:")) << session.screen();
  session.type("7654321");
  session.send_key("Enter");
  ASSERT_TRUE(session.wait_for_text("7654321")) << session.screen();
  session.send_key("q");
  ASSERT_TRUE(session.wait_for_text("Return To Main Menu ?(Y/N):")) << session.screen();
  session.send_key("y");

  // Status 0 only after the host has gone through both viewer calls.
  ASSERT_EQ(session.wait_for_exit(), 0);
  const std::string shell = session.screen();
  EXPECT_NE(shell.find(e2e::kShellMarker), std::string::npos) << shell;
  EXPECT_NE(shell.find(" Fortran host: REAL*8, 30 rows, 6 columns"), std::string::npos) << shell;
  // D(1,1) carries the edit; D(2,1) keeps its 0.02 + 0.001.
  EXPECT_NE(shell.find(" D(1,1) =    1.500000D+03"), std::string::npos) << shell;
  EXPECT_NE(shell.find(" D(2,1) =    2.100000D-02"), std::string::npos) << shell;
  EXPECT_NE(shell.find(" IA(1,1) =        1001"), std::string::npos) << shell;
  EXPECT_NE(shell.find(" IA(2,1) =     7654321"), std::string::npos) << shell;
  EXPECT_NE(shell.find(" Fortran host: done"), std::string::npos) << shell;
  // The host's lines stand in the order it wrote them, the viewer's screens gone.
  EXPECT_LT(shell.find("REAL*8, 30 rows"), shell.find("D(1,1)"));
  // The REAL*8 lines, down to D(30,6), come before the INTEGER*4 header.
  EXPECT_LT(shell.find("D(30,6)"), shell.find("INTEGER*4, 25 rows"));
  // No grid line is left on the screen once the host is done.
  EXPECT_EQ(shell.find("Row/Col"), std::string::npos) << shell;
}

}  // namespace
