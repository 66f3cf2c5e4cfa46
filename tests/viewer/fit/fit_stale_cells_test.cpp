// The fit layout's grid after an Edit: a later redraw that brings other values to the edited
// cell's place shows them whole, never a mix with the characters the Edit left there, also
// with a help window over edited cells in between.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine_session.hpp"
#include "fit_layout.hpp"

namespace engine_testing {
namespace {

using pc::keys::Enter;
using pc::keys::PgDn;
using pc::keys::PgUp;

// 300 x 200 R8, column-major, element (r, c) from 1 holding (r - 1) * 1000 + (c - 1) + 0.25.
struct Grid {
  Grid() : values(static_cast<std::size_t>(kRows * kCols)) {
    for (std::int64_t c = 0; c < kCols; ++c)
      for (std::int64_t r = 0; r < kRows; ++r)
        values[static_cast<std::size_t>(r + c * kRows)] = static_cast<double>(r * 1000 + c) + 0.25;
  }
  engine::Matrix matrix() {
    return memory_matrix(engine::Kind::R8, kRows, kCols, values.data(), 8, 8 * kRows);
  }
  double at(std::int64_t row, std::int64_t col) const {
    return values[static_cast<std::size_t>((row - 1) + (col - 1) * kRows)];
  }
  static constexpr std::int64_t kRows = 300;
  static constexpr std::int64_t kCols = 200;
  std::vector<double> values;
};

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Every data cell of the shot against the grid's values, found by the labels on screen.
void expect_cells_show_values(const Shot& shot, const fit::Geometry& g, const Grid& grid,
                              const engine::Matrix& m) {
  int compared = 0;
  for (int i = 1; i <= g.grid_rows; ++i) {
    const int row = g.cell_screen_row(i);
    const std::int64_t label = std::stoll(trimmed(shot.at(row, 1, g.label_width)));
    for (int j = 1; j <= g.grid_cols; ++j) {
      const int column = g.cell_screen_column(j);
      const std::int64_t col_label = std::stoll(trimmed(shot.at(4, column, g.cell_width)));
      EXPECT_EQ(shot.at(row, column, g.cell_width),
                fit::cell_text(m.kind, g.cell_width, grid.at(label, col_label)))
          << "cell [" << label << "," << col_label << "]";
      ++compared;
    }
  }
  EXPECT_EQ(compared, g.grid_rows * g.grid_cols);
}

using FitStaleCells = EngineTest;

TEST_F(FitStaleCells, AnEditedPlaceShowsTheNextValueWhole) {
  Grid grid;
  const engine::Matrix m = grid.matrix();
  const fit::Geometry g = fit::geometry_for(160, 50, m);
  terminal(160, 50);
  script({"G300", Enter, "200", Enter, "E-2.5E-3", Enter, "G158", Enter, "84", Enter, "E4242.125",
          Enter, Snap, "QY"});
  run(m);

  EXPECT_EQ(grid.at(300, 200), -2.5E-3);
  EXPECT_EQ(grid.at(158, 84), 4242.125);
  const Shot& s = shot(0);
  // Cell [197, 93] stands where [300, 200] stood when -2.5E-3 was typed at it.
  int row = 0;
  for (int i = 1; i <= g.grid_rows; ++i)
    if (trimmed(s.at(g.cell_screen_row(i), 1, g.label_width)) == "197") row = g.cell_screen_row(i);
  int column = 0;
  for (int j = 1; j <= g.grid_cols; ++j)
    if (trimmed(s.at(4, g.cell_screen_column(j), g.cell_width)) == "93")
      column = g.cell_screen_column(j);
  ASSERT_NE(row, 0);
  ASSERT_NE(column, 0);
  EXPECT_EQ(trimmed(s.at(row, column, g.cell_width)), "1.960923D+05");
  expect_cells_show_values(s, g, grid, m);
}

// Edits scattered over a page, then pages away and back, with help windows in between: each
// shot shows every value whole.
TEST_F(FitStaleCells, PagingOverEditedCellsShowsEveryValue) {
  Grid grid;
  const engine::Matrix m = grid.matrix();
  const fit::Geometry g = fit::geometry_for(80, 25, m);
  terminal(80, 25);
  script({"E-1.5", Enter, pc::keys::Down, "E-777777.5", Enter, pc::keys::Right, "E1.0E-300", Enter,
          PgDn, Snap, "?", Enter, PgUp, Snap, pc::keys::Down, PgDn, Snap, "QY"});
  run(m);
  ASSERT_EQ(keys.shots.size(), 3u);
  for (const Shot& s : keys.shots) expect_cells_show_values(s, g, grid, m);
}

// The smallest screen: a header that has no room for the whole value leaves it out rather
// than show its last digits, and a refused Quit and a message as wide as the prompt line
// leave the grid where it was (no break of the line scrolls it up).
TEST_F(FitStaleCells, TheSmallestScreenKeepsItsGridAndShowsNoPartOfANumber) {
  std::vector<double> values(4 * 3, 85000.0 / 7);
  engine::Matrix m = memory_matrix(engine::Kind::R8, 4, 3, values.data(), 8, 32);
  m.read_only = true;
  terminal(32, 11);
  script({Snap, "QN", Snap, "E", Snap, pc::keys::Esc, Snap, "QY"});
  run(m);
  ASSERT_EQ(keys.shots.size(), 4u);
  const Shot& first = shot(0);
  EXPECT_EQ(first.inside(1).find("2142"), std::string::npos) << first.inside(1);
  EXPECT_NE(first.inside(1).find("R: 1 C: 1"), std::string::npos) << first.inside(1);
  EXPECT_EQ(shot(1).joined(), first.joined());
  EXPECT_EQ(shot(1).attributes, first.attributes);
  // The message stands on the prompt line (screen row 6) and nowhere else.
  EXPECT_NE(shot(2).text[6].find("Read-only"), std::string::npos) << shot(2).joined();
  for (std::size_t row = 0; row < first.text.size(); ++row) {
    if (row == 6) continue;
    EXPECT_EQ(shot(2).text[row], first.text[row]) << "row " << row;
  }
  EXPECT_EQ(shot(3).joined(), first.joined());
}

}  // namespace
}  // namespace engine_testing
