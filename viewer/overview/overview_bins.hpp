// The overview's bins: a region of the matrix cut into a grid of bins, each a rectangle of
// elements, with about as many elements per bin across as down so the picture keeps the
// matrix's shape.
#pragma once

#include <cstdint>

namespace overview {

// Rows [row, row + rows) and columns [col, col + cols) of the matrix, counted from 0.
struct Region {
  std::int64_t row = 0;
  std::int64_t col = 0;
  std::int64_t rows = 1;
  std::int64_t cols = 1;
  friend bool operator==(const Region&, const Region&) = default;
};

// Cuts `count` elements into `bins` parts of nearly equal size, the larger ones last.
struct Cuts {
  std::int64_t count = 1;
  std::int64_t bins = 1;
  // The first element of bin b (b = bins gives count).
  std::int64_t first(std::int64_t b) const { return b * count / bins; }
  std::int64_t end(std::int64_t b) const { return first(b + 1); }
  // The bin holding element e.
  std::int64_t bin_of(std::int64_t e) const { return ((e + 1) * bins + count - 1) / count - 1; }
};

struct BinLayout {
  Region region;
  Cuts rows;
  Cuts cols;
  std::int64_t bin_count() const { return rows.bins * cols.bins; }
  // The element region bins [top, top + bin_rows) x [left, left + bin_cols) cover.
  Region covered(std::int64_t top, std::int64_t left, std::int64_t bin_rows,
                 std::int64_t bin_cols) const;
};

// At most max_rows x max_cols bins over the region, never more bins than elements. A bin
// row is drawn row_height times as tall as a bin column is wide (1 for half blocks, 2 for
// one bin per character cell), and bins hold as many elements down as across.
BinLayout layout_bins(const Region& region, int max_rows, int max_cols, int row_height);

}  // namespace overview
