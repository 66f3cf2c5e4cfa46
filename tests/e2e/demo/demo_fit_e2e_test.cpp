// The real demo program with MATVIEW_LAYOUT=fit in a 160 x 50 tmux pane: the viewer takes
// the whole pane, the grid shows the matrix's values, a resize lays it out again, and Quit
// gives the menu back.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tmux_driver.hpp"

namespace {

using e2e::TmuxSession;

const std::string kSecondMenuLine = " Press : R-Real /  I-Integer / Q- Quit :";

// The demo's real matrix holds r + c at (r, c): the row of label r, cells c = 1 to count.
std::string real_row(int r, int first_column, int count) {
  char label[16];
  std::snprintf(label, sizeof label, "%7d", r);
  std::string text = label;
  for (int c = first_column; c < first_column + count; ++c) {
    char cell[24];
    std::snprintf(cell, sizeof cell, "%15.6E", static_cast<double>(r + c));
    text += cell;
  }
  return text;
}

TEST(DemoFitLayout, TheGridFillsThePaneAndFollowsAResize) {
  e2e::SessionOptions options;
  options.width = 160;
  options.height = 50;
  options.environment = {"MATVIEW_LAYOUT=fit"};
  TmuxSession session({DCDEMO_PROGRAM}, options);
  ASSERT_TRUE(session.wait_for_text(kSecondMenuLine)) << session.screen();
  session.type("R");
  ASSERT_TRUE(session.wait_for_text("87 Rows 43 Cols")) << session.screen();
  session.settle();

  // 160 columns: a label column of 7 and ten cells of 15; 50 rows: 40 data rows.
  EXPECT_NE(session.row(5).find(real_row(1, 1, 10)), std::string::npos) << session.row(5);
  EXPECT_NE(session.row(44).find(real_row(40, 1, 10)), std::string::npos) << session.row(44);
  EXPECT_NE(session.row(1).find("= 2  R: 1 C: 1"), std::string::npos) << session.row(1);

  session.send_keys({"End"});
  ASSERT_TRUE(session.wait_for_text("R: 87 C: 43")) << session.screen();
  session.settle();
  EXPECT_NE(session.row(44).find(real_row(87, 34, 10)), std::string::npos) << session.row(44);

  session.resize(100, 30);
  // 100 x 30: six cells, 20 rows, the last element still highlighted.
  const std::string last = real_row(87, 38, 6);
  const std::string row = session.wait_for_row(
      24, [&](const std::string& text) { return text.find(last) != std::string::npos; });
  EXPECT_NE(row.find(last), std::string::npos) << session.screen();
  EXPECT_NE(session.row(1).find("R: 87 C: 43"), std::string::npos) << session.row(1);

  session.type("QY");
  ASSERT_TRUE(session.wait_for_text(kSecondMenuLine)) << session.screen();
  session.type("Q");
  EXPECT_EQ(session.wait_for_exit(), 0);
}

}  // namespace
