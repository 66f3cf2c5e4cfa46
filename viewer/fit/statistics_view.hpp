// The statistics window: the figures of the highlighted column, the highlighted row and the
// whole matrix side by side, positions as the grid labels them; any key closes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "compare.hpp"
#include "screen_view.hpp"
#include "statistics.hpp"

namespace fit {

struct StatisticsColumn {
  std::string title;  // "Column 3"
  Statistics figures;
};

// The window's lines: a label, then each column's figure, each cell `width` characters.
// Positions are shown as labels: first_row and first_col are the labels of row and column 0.
std::vector<std::string> statistics_lines(const std::vector<StatisticsColumn>& columns,
                                          std::int64_t first_row, std::int64_t first_col,
                                          int width);

// The lines of the differences from the compared matrix, for the same window: the count,
// the largest |A - B| and the largest relative difference with their places.
std::vector<std::string> difference_lines(const DifferenceStatistics& differences,
                                          const Tolerance& tolerance, std::int64_t first_row,
                                          std::int64_t first_col);

class StatisticsView final : public ScreenView {
 public:
  StatisticsView(std::vector<std::string> lines, int width, int height)
      : lines_(std::move(lines)), width_(width), height_(height) {}
  void draw() override;
  ViewStep handle_key(pc::KeyPair key) override;

 private:
  std::vector<std::string> lines_;
  int width_;
  int height_;
  std::uint16_t window_ = 0;
};

}  // namespace fit
