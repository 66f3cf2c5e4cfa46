/*
 * Places bins over a region. layout_bins picks the bin counts so that the same number of elements
 * per drawn unit holds both ways. covered maps a block of bins back to the elements it holds.
 */
#include "overview_bins.hpp"

#include <algorithm>
#include <cmath>

namespace overview {

Region BinLayout::covered(std::int64_t top, std::int64_t left, std::int64_t bin_rows,
                          std::int64_t bin_cols) const {
  Region r;
  r.row = region.row + rows.first(top);
  r.col = region.col + cols.first(left);
  r.rows = rows.end(top + bin_rows - 1) - rows.first(top);
  r.cols = cols.end(left + bin_cols - 1) - cols.first(left);
  return r;
}

BinLayout layout_bins(const Region& region, int max_rows, int max_cols, int row_height) {
  const double down = static_cast<double>(region.rows) / (std::max(1, max_rows) * row_height);
  const double across = static_cast<double>(region.cols) / std::max(1, max_cols);
  // Elements per unit of picture, the same both ways.
  const double per_unit = std::max({down, across, 1e-300});
  const auto bins = [](std::int64_t count, double units, int most) {
    const auto wanted = static_cast<std::int64_t>(std::ceil(static_cast<double>(count) / units));
    return std::clamp<std::int64_t>(wanted, 1, std::min<std::int64_t>(count, std::max(1, most)));
  };
  BinLayout layout;
  layout.region = region;
  layout.rows = {region.rows, bins(region.rows, per_unit * row_height, max_rows)};
  layout.cols = {region.cols, bins(region.cols, per_unit, max_cols)};
  return layout;
}

}  // namespace overview
