// The engine over memory of any layout: every visible cell shows its own element and Edit
// stores into that element, in both layouts, for column-major, row-major, strided and
// reversed arrays and for labels that do not start at 1.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine_session.hpp"
#include "fit_layout.hpp"

namespace engine_testing {
namespace {

constexpr std::int64_t kRows = 20;
constexpr std::int64_t kCols = 12;

std::int32_t element(std::int64_t r, std::int64_t c) {
  return static_cast<std::int32_t>(1000 * r + c);
}

struct LayoutCase {
  const char* name;
  std::int64_t row_step;  // elements per row step
  std::int64_t col_step;  // elements per column step
  std::int64_t first_row_label = 1;
  std::int64_t first_col_label = 1;
};

const LayoutCase kCases[] = {
    {"ColumnMajor", 1, kRows},          {"RowMajor", kCols, 1},
    {"Strided", 2, 3 * 2 * kRows},  // every second row and third column of a larger array
    {"ReversedRows", -1, kRows},        {"ReversedBoth", -1, -kRows},
    {"LabelsFromZero", 1, kRows, 0, 0}, {"LabelsFromMinusFive", 1, kRows, -5, -5},
};

// An int32 array laid out by the case's steps, each element (r, c) from 1 holding
// 1000 r + c, everything else -1.
struct LaidOut {
  explicit LaidOut(const LayoutCase& c) {
    const auto span = [](std::int64_t step, std::int64_t n) { return (n - 1) * std::abs(step); };
    offset = (c.row_step < 0 ? span(c.row_step, kRows) : 0) +
             (c.col_step < 0 ? span(c.col_step, kCols) : 0);
    data.assign(
        static_cast<std::size_t>(offset + span(c.row_step, kRows) + span(c.col_step, kCols) + 1),
        -1);
    for (std::int64_t r = 1; r <= kRows; ++r)
      for (std::int64_t col = 1; col <= kCols; ++col) at(c, r, col) = element(r, col);
  }
  std::int32_t& at(const LayoutCase& c, std::int64_t r, std::int64_t col) {
    return data[static_cast<std::size_t>(offset + (r - 1) * c.row_step + (col - 1) * c.col_step)];
  }
  engine::Matrix matrix(const LayoutCase& c) {
    engine::Matrix m = memory_matrix(engine::Kind::I4, kRows, kCols, data.data() + offset,
                                     4 * c.row_step, 4 * c.col_step);
    m.first_row_label = c.first_row_label;
    m.first_col_label = c.first_col_label;
    return m;
  }
  std::vector<std::int32_t> data;
  std::int64_t offset = 0;
};

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Where the layouts put cells: screen row and column of view cell (i, j), the cell's width,
// the label column's width, and how many rows and cells show.
struct Placement {
  int first_row, first_column, cell_width, label_width, rows, cols;
};

Placement placement(engine::Layout layout, const engine::Matrix& m) {
  if (layout == engine::Layout::Classic) return {5, 8, 7, 7, 15, 10};
  const fit::Geometry g = fit::geometry_for(80, 25, m);
  return {5, 1 + g.label_width, g.cell_width, g.label_width, g.grid_rows, g.grid_cols};
}

class EngineLayouts : public EngineTest,
                      public testing::WithParamInterface<std::tuple<LayoutCase, engine::Layout>> {};

TEST_P(EngineLayouts, EveryCellShowsItsElementAndEditStoresIntoIt) {
  const auto& [c, layout] = GetParam();
  LaidOut array(c);
  const engine::Matrix m = array.matrix(c);
  const Placement p = placement(layout, m);
  terminal(80, 25);
  const bool classic = layout == engine::Layout::Classic;
  // The classic integer field takes digits only; the fit layout's takes a sign.
  script({Snap, pc::keys::Down, pc::keys::Right, pc::keys::Right, "E", classic ? "77" : "-77",
          pc::keys::Enter, Snap, "QY"});
  run(m, layout);

  const Shot& s = shot(0);
  for (int i = 1; i <= p.rows; ++i) {
    EXPECT_EQ(trimmed(s.at(p.first_row - 1 + i, 1, p.label_width)),
              std::to_string(c.first_row_label + i - 1))
        << "label of view row " << i;
    for (int j = 1; j <= p.cols; ++j) {
      const std::string shown =
          s.at(p.first_row - 1 + i, p.first_column + (j - 1) * p.cell_width, p.cell_width);
      EXPECT_EQ(trimmed(shown), std::to_string(element(i, j))) << "view cell " << i << ", " << j;
    }
  }
  EXPECT_EQ(trimmed(s.at(p.first_row - 1, p.first_column + p.cell_width, p.cell_width)),
            std::to_string(c.first_col_label + 1));

  EXPECT_EQ(array.at(c, 2, 3), classic ? 77 : -77);
  array.at(c, 2, 3) = element(2, 3);
  for (std::int64_t r = 1; r <= kRows; ++r)
    for (std::int64_t col = 1; col <= kCols; ++col)
      ASSERT_EQ(array.at(c, r, col), element(r, col)) << "element " << r << ", " << col;
  EXPECT_EQ(trimmed(shot(1).at(p.first_row + 1, p.first_column + 2 * p.cell_width, p.cell_width)),
            classic ? "77" : "-77");
}

INSTANTIATE_TEST_SUITE_P(Cases, EngineLayouts,
                         testing::Combine(testing::ValuesIn(kCases),
                                          testing::Values(engine::Layout::Classic,
                                                          engine::Layout::Fit)),
                         [](const auto& test) {
                           return std::string(std::get<0>(test.param).name) +
                                  (std::get<1>(test.param) == engine::Layout::Classic ? "Classic"
                                                                                      : "Fit");
                         });

// GoTo takes labels, negative ones included; one outside the labels is refused on the
// prompt line until the next key.
TEST_F(EngineTest, GoToTakesNegativeLabels) {
  LayoutCase c{"Labels", 1, kRows, -5, -5};
  LaidOut array(c);
  terminal(80, 25);
  script({"G-3", pc::keys::Enter, "2", pc::keys::Enter, Snap, "G-9", pc::keys::Enter, Snap,
          pc::keys::Down, Snap, "QY"});
  run(array.matrix(c));
  EXPECT_NE(shot(0).inside(1).find("= 3008  R: -3 C: 2"), std::string::npos) << shot(0).inside(1);
  EXPECT_EQ(trimmed(shot(1).inside(20)), "Out of range: -5 to 14");
  EXPECT_EQ(trimmed(shot(2).inside(20)), "");
  EXPECT_NE(shot(2).inside(1).find("R: -2 C: 2"), std::string::npos);
}

// The fit layout asks the question its caller gives: the hosts' return to their menu by
// default, matview's own where the program or the prompt is what follows.
TEST_F(EngineTest, FitQuitAsksTheCallersQuestion) {
  std::vector<std::int32_t> data(4, 0);
  const engine::Matrix m = memory_matrix(engine::Kind::I4, 2, 2, data.data(), 4, 8);
  terminal(80, 25);
  script({"Q", Snap, "Y"});
  run(m);
  EXPECT_EQ(trimmed(shot(0).inside(20)), "Return To Main Menu ?(Y/N):");
  script({"Q", Snap, "N", "Q", "Y"});
  engine::view(m, {engine::Layout::Fit, engine::kQuitMatviewQuestion});
  EXPECT_EQ(trimmed(shot(1).inside(20)), "Quit matview? (Y/N)");
}

}  // namespace
}  // namespace engine_testing
