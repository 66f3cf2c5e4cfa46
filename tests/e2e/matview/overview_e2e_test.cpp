// The overview and the heat colours on a real terminal: matview --overview in a private tmux
// server, with 256 colours (half blocks in the palette's colours), 24-bit colours (COLORTERM)
// and without colours (density characters), then the grid with H.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "npy_writer.hpp"
#include "tmux_driver.hpp"

namespace {

using e2e::TmuxSession;

class OverviewE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = std::filesystem::temp_directory_path() /
             ("matview-overview-" + std::to_string(getpid()) + "-" + info->name());
    std::filesystem::create_directories(folder);
    // An 8 x 8 diagonal: element (i, i) is i + 1, every other element 0.
    std::vector<double> values(64, 0.0);
    for (int i = 0; i < 8; ++i) values[static_cast<std::size_t>(i * 8 + i)] = i + 1;
    path = (folder / "diagonal.npy").string();
    std::ofstream(path, std::ios::binary) << source_test::npy_file(
        1, source_test::npy_dictionary("<f8", false, {8, 8}), source_test::stored(values));
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  void quit() {
    session->send_key("q");
    ASSERT_TRUE(session->wait_for_text("(Y/N)")) << session->screen();
    session->send_key("y");
    ASSERT_EQ(session->wait_for_exit(), 0);
  }

  std::filesystem::path folder;
  std::string path;
  std::unique_ptr<TmuxSession> session;
};

TEST_F(OverviewE2e, HalfBlocksInThePalettesColours) {
  session =
      std::make_unique<TmuxSession>(std::vector<std::string>{MATVIEW_PROGRAM, "--overview", path});
  ASSERT_TRUE(session->wait_for_text("Overview: max |x|, linear")) << session->screen();
  session->settle();
  const auto cells = session->styled_screen();
  // Bins (2r, c) and (2r + 1, c) are the upper and lower half of cell (1 + r, c). The box
  // covers cells (1, 0) and (1, 1); every other off-diagonal bin shares one colour.
  std::set<int> zero;
  std::vector<int> diagonal;
  for (int r = 1; r < 4; ++r) {
    for (int c = 0; c < 8; ++c) {
      const e2e::StyledCell& cell =
          cells[static_cast<std::size_t>(1 + r)][static_cast<std::size_t>(c)];
      ASSERT_EQ(cell.glyph, "\u2580") << r << "," << c;
      for (int half = 0; half < 2; ++half) {
        const int bin_row = 2 * r + half;
        const int colour = half == 0 ? cell.foreground : cell.background;
        EXPECT_GE(colour, 16) << "a palette colour, not a basic one";
        if (bin_row == c) {
          diagonal.push_back(colour);
        } else {
          zero.insert(colour);
        }
      }
    }
  }
  EXPECT_EQ(zero.size(), 1u);
  // Values 3 to 8 climb the ramp, none of them the zeros' colour. Neighbouring steps of the
  // ramp may meet in one of the 256 palette colours (its cube is coarse): most stay apart.
  EXPECT_GE(std::set<int>(diagonal.begin(), diagonal.end()).size(), 5u);
  EXPECT_EQ(zero.count(diagonal.front()), 0u);

  // Esc: the grid; H colours its cells' backgrounds.
  session->send_key("Escape");
  ASSERT_TRUE(session->wait_for_text("Row/Col")) << session->screen();
  session->send_key("h");
  ASSERT_TRUE(session->wait_until([&] {
    const auto grid = session->styled_screen();
    int coloured = 0;
    for (const auto& row : grid)
      for (const auto& cell : row) coloured += cell.background >= 16 ? 1 : 0;
    return coloured > 8 * 8;
  })) << session->screen();
  quit();
}

TEST_F(OverviewE2e, TwentyFourBitColoursWhenColortermSaysSo) {
  // TERM names a 256-colour entry, as most terminals with 24-bit colour set it.
  e2e::SessionOptions options;
  options.environment = {"COLORTERM=truecolor", "XDG_CACHE_HOME=" + (folder / "cache").string()};
  session = std::make_unique<TmuxSession>(
      std::vector<std::string>{MATVIEW_PROGRAM, "--overview", path}, options);
  ASSERT_TRUE(session->wait_for_text("Overview: max |x|, linear")) << session->screen();
  session->settle();
  const auto cells = session->styled_screen();
  std::vector<int> diagonal;
  for (int r = 1; r < 4; ++r) {
    for (int c = 2; c < 8; ++c) {
      const e2e::StyledCell& cell =
          cells[static_cast<std::size_t>(1 + r)][static_cast<std::size_t>(c)];
      EXPECT_NE(cell.foreground & e2e::kDirectColour, 0) << r << "," << c;
      EXPECT_NE(cell.background & e2e::kDirectColour, 0) << r << "," << c;
      if (2 * r == c) diagonal.push_back(cell.foreground);
      if (2 * r + 1 == c) diagonal.push_back(cell.background);
    }
  }
  // Values 3 to 8, each its own step of the ramp: no palette merges them.
  ASSERT_EQ(diagonal.size(), 6u);
  EXPECT_EQ(std::set<int>(diagonal.begin(), diagonal.end()).size(), 6u);
  // The header's text keeps the basic colours.
  EXPECT_LT(cells[0][2].foreground, 16);
  // The entry was made once, in the cache named.
  bool made = false;
  for (const auto& file : std::filesystem::recursive_directory_iterator(folder / "cache"))
    made = made || file.path().filename().string().ends_with("-rgb");
  EXPECT_TRUE(made);

  // In the grid, H colours cells in 24-bit colour too.
  session->send_key("Escape");
  ASSERT_TRUE(session->wait_for_text("Row/Col")) << session->screen();
  session->send_key("h");
  ASSERT_TRUE(session->wait_until([&] {
    int coloured = 0;
    for (const auto& row : session->styled_screen())
      for (const auto& cell : row) coloured += (cell.background & e2e::kDirectColour) != 0;
    return coloured > 8 * 8;
  })) << session->screen();
  quit();
}

TEST_F(OverviewE2e, DensityCharactersWithoutColours) {
  e2e::SessionOptions options;
  options.term = "vt100";
  session = std::make_unique<TmuxSession>(
      std::vector<std::string>{MATVIEW_PROGRAM, "--overview", path}, options);
  ASSERT_TRUE(session->wait_for_text("Overview: max |x|, linear")) << session->screen();
  session->settle();
  // One bin a character: the last diagonal elements are the darkest shades.
  EXPECT_EQ(session->row(8).substr(0, 7 * 3 + 3), "       \u2588") << session->screen();
  session->send_key("Escape");
  ASSERT_TRUE(session->wait_for_text("Row/Col")) << session->screen();
  quit();
}

}  // namespace
