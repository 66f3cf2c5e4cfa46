// matview A B on a real terminal: a .npy compared with a CSV, the differences marked with a
// diamond in their own colour, the header's B value and A-B, ] and [, S's differences; and
// shapes that differ refused in one line before the terminal is touched.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "npy_writer.hpp"
#include "tmux_driver.hpp"

namespace {

using e2e::TmuxSession;

// U+2666, the glyph that marks a differing cell; it is compared against each StyledCell's glyph.
constexpr std::string_view kDiamond = "\u2666";

class CompareE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and test name keep parallel runs and separate tests from sharing a folder.
    folder = std::filesystem::temp_directory_path() /
             ("matview-compare-" + std::to_string(getpid()) + "-" + info->name());
    std::filesystem::create_directories(folder);
    // A: 3 x 4, 0 to 11. B differs at R 2 C 3 (6.5) and R 3 C 4 (11.001).
    std::vector<double> values;
    for (int k = 0; k < 12; ++k) values.push_back(k);
    a = (folder / "a.npy").string();
    std::ofstream(a, std::ios::binary) << source_test::npy_file(
        1, source_test::npy_dictionary("<f8", false, {3, 4}), source_test::stored(values));
    b = (folder / "b.csv").string();
    std::ofstream(b) << "0,1,2,3\n4,5,6.5,7\n8,9,10,11.001\n";
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  std::filesystem::path folder;
  std::string a, b;
};

TEST_F(CompareE2e, DifferencesMarkedWalkedAndCounted) {
  TmuxSession session({MATVIEW_PROGRAM, a, b});
  ASSERT_TRUE(session.wait_for_text("Row/Col")) << session.screen();
  session.settle();
  // Grid rows 2 and 3 (screen rows 6 and 7) carry one diamond each, in the cells' colour.
  const auto cells = session.styled_screen();
  int diamonds = 0;
  // Styled rows 5 to 7 cover the three grid rows. Exactly two diamonds must appear, each with
  // foreground colour index 9.
  for (int row = 5; row <= 7; ++row) {
    for (const e2e::StyledCell& cell : cells[static_cast<std::size_t>(row)]) {
      if (cell.glyph != kDiamond) continue;
      ++diamonds;
      EXPECT_EQ(cell.foreground, 9) << "light red, row " << row;
    }
  }
  EXPECT_EQ(diamonds, 2) << session.screen();
  // The diamond comes right before A's own value, 6 shown as "6.0", so the mark does not replace
  // the number.
  EXPECT_NE(session.row(6).find(std::string(kDiamond) + "6.0"), std::string::npos)
      << session.screen();

  session.send_key("]");
  // A is 6 and B is 6.5 at R 2 C 3, so A-B = 6 - 6.5 = -0.5.
  ASSERT_TRUE(session.wait_for_text("= 6  B: 6.5  A-B: -0.5  R: 2 C: 3")) << session.screen();
  session.send_key("]");
  // The second difference is R 3 C 4, where A is 11 and B is 11.001.
  ASSERT_TRUE(session.wait_for_text("R: 3 C: 4")) << session.screen();
  session.send_key("]");
  // A third ] goes past the last difference. It comes back to the first one, and the header on
  // screen row 1 names it again.
  ASSERT_TRUE(session.wait_for_text("wrapped")) << session.screen();
  EXPECT_NE(session.row(1).find("R: 2 C: 3"), std::string::npos) << session.screen();
  // [ walks backwards. From R 2 C 3 it wraps round to the last difference.
  session.send_key("[");
  ASSERT_TRUE(session.wait_for_text("R: 3 C: 4")) << session.screen();

  session.send_key("S");
  ASSERT_TRUE(session.wait_for_text("Max relative")) << session.screen();
  // The maximum absolute difference is 0.5, at R 2 C 3; it beats 0.001 at R 3 C 4.
  EXPECT_NE(session.screen().find("Count        2"), std::string::npos) << session.screen();
  EXPECT_NE(session.screen().find("Max |A-B|    0.5  at R 2 C 3"), std::string::npos)
      << session.screen();
  // x closes the statistics window first, so q reaches the viewer.
  session.send_key("x");
  session.send_key("q");
  ASSERT_TRUE(session.wait_for_text("(Y/N)")) << session.screen();
  session.send_key("y");
  EXPECT_EQ(session.wait_for_exit(), 0);
}

TEST_F(CompareE2e, TolerancesDecideWhatDiffers) {
  // With an absolute tolerance of 0.01, |11 - 11.001| = 0.001 no longer counts as a difference.
  // Only R 2 C 3 is left, so the second ] already wraps.
  TmuxSession session({MATVIEW_PROGRAM, "--atol", "0.01", a, b});
  ASSERT_TRUE(session.wait_for_text("Row/Col")) << session.screen();
  session.send_key("]");
  ASSERT_TRUE(session.wait_for_text("R: 2 C: 3")) << session.screen();
  session.send_key("]");
  ASSERT_TRUE(session.wait_for_text("wrapped")) << session.screen();
  EXPECT_NE(session.row(1).find("R: 2 C: 3"), std::string::npos) << session.screen();
  session.send_key("q");
  ASSERT_TRUE(session.wait_for_text("(Y/N)")) << session.screen();
  session.send_key("y");
  EXPECT_EQ(session.wait_for_exit(), 0);
}

TEST_F(CompareE2e, ShapesThatDifferEndWithOneLineAndStatusOne) {
  const std::string other = (folder / "other.csv").string();
  std::ofstream(other) << "1,2,3\n4,5,6\n";
  TmuxSession session({MATVIEW_PROGRAM, a, other});
  // The shapes 3 x 4 and 2 x 3 are refused with status 1. No "Row/Col" appears, so the grid was
  // never drawn.
  EXPECT_EQ(session.wait_for_exit(), 1);
  const std::string screen = session.screen();
  EXPECT_NE(screen.find("matview: The shapes differ: 3 x 4 and 2 x 3"), std::string::npos)
      << screen;
  EXPECT_EQ(screen.find("Row/Col"), std::string::npos) << screen;
}

}  // namespace
