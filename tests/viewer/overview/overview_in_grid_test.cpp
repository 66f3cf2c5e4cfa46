// The overview and the heat colours from the fit layout's grid: O and Enter land on the
// element under the box, O and Esc go back to where the grid was, H colours every shown cell
// by its value (an edited cell too) and H again takes the colours away.
#include <gtest/gtest.h>

#include <string>

#include "engine.hpp"
#include "overview_support.hpp"
#include "pc/cp437.hpp"

namespace {

using overview_testing::CheckedKeys;
using overview_testing::Dense;

class OverviewInGrid : public testing_support::MachineTest {
 protected:
  OverviewInGrid() {
    machine().set_key_source(&keys);
    machine().set_terminal_size(25, 80);
    machine().set_terminal_colours(256);
  }
  std::string row(int r) {
    std::string out;
    for (int c = 0; c < machine().columns(); ++c)
      out += pc::cp437_to_utf8(static_cast<std::uint8_t>(machine().cell(0, r, c)));
    return out;
  }
  // The grid header's place: "R: row C: col".
  void expect_at(const char* place) {
    keys.check([this, place] { EXPECT_NE(row(1).find(place), std::string::npos) << row(1); });
  }
  void quit() { keys.add("QY"); }
  void view(const engine::Matrix& m, bool start_in_overview = false) {
    engine::ViewOptions options;
    options.overview = start_in_overview;
    engine::view(m, options);
  }
  CheckedKeys keys;
};

TEST_F(OverviewInGrid, EnterLandsOnTheElementUnderTheBox) {
  Dense d(100, 100);
  const engine::Matrix m = d.matrix();
  // 44 x 44 bins of 100 x 100 on 22 picture rows; the box is 5 x 11 cells. End puts its
  // corner on bin row 34, bin column 33: elements 77 and 75, counted from 0.
  keys.add("O");
  keys.check([this] { EXPECT_EQ(row(0).substr(0, 27), " Overview: max |x|, linear "); });
  keys.add(pc::keys::End);
  keys.add(pc::keys::Enter);
  expect_at("R: 78 C: 76");
  // O and Esc leave the grid where it was.
  keys.add(pc::keys::Right);
  keys.add("O");
  keys.add(pc::keys::Esc);
  expect_at("R: 78 C: 77");
  keys.add("o");
  keys.add("o");
  expect_at("R: 78 C: 77");
  quit();
  view(m);
  EXPECT_TRUE(machine().colour_plane().empty());
}

TEST_F(OverviewInGrid, OpensInTheOverviewWhenAsked) {
  Dense d(10, 10);
  const engine::Matrix m = d.matrix();
  keys.check([this] { EXPECT_EQ(row(0).substr(0, 10), " Overview:"); });
  keys.add(pc::keys::Enter);
  expect_at("R: 1 C: 1");
  quit();
  view(m, true);
}

TEST_F(OverviewInGrid, HeatColoursFollowTheValues) {
  Dense d(3, 3);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) d.at(i, j) = 1 + 3 * i + j;
  const engine::Matrix m = d.matrix();
  // The background of the cell showing `text` on grid rows.
  const auto background = [this](const std::string& text) -> std::optional<pc::Rgb> {
    for (int r = 5; r < 8; ++r) {
      const std::string line = row(r);
      const std::size_t at = line.find(" " + text + " ");
      if (at == std::string::npos) continue;
      const int column = static_cast<int>(at) + 1;
      const auto colours =
          machine().colour_plane().at(r, column, machine().columns(), machine().cell(0, r, column));
      if (!colours) return std::nullopt;
      EXPECT_EQ(colours->foreground, overview::contrasting(colours->background));
      return colours->background;
    }
    ADD_FAILURE() << "no cell shows " << text;
    return std::nullopt;
  };
  const auto level = [](int l) { return overview::level_colour(l, overview::Scale::Linear); };
  keys.add("H");
  keys.check([&] {
    // The shown range is 1 to 9; the highlighted cell (1) keeps its reverse video.
    EXPECT_EQ(background("1.000000D+00"), std::nullopt);
    EXPECT_EQ(background("5.000000D+00"), level(8));
    EXPECT_EQ(background("9.000000D+00"), level(15));
  });
  // 9 becomes 100: the range and every colour follow.
  keys.add(pc::keys::End);
  keys.add("E100");
  keys.add(pc::keys::Enter);
  keys.add(pc::keys::Home);
  keys.check([&] {
    EXPECT_EQ(background("1.000000D+02"), level(15));
    EXPECT_EQ(background("8.000000D+00"), level(1));
  });
  keys.add("H");
  keys.check([this] { EXPECT_TRUE(machine().colour_plane().empty()); });
  quit();
  view(m);
}

}  // namespace
