/*
 * Serves Matrix Market data as blocks of an engine kind. market_kind picks the kind from the
 * field. MarketSource::write_cell checks an edit and passes it to keep. The sparse and dense
 * sources read blocks and store values. Sparse data is read-from-file entries sorted by (column,
 * row), plus added_, an ordered map keyed by (column, row) that holds stores at places the entries
 * lack. Symmetric and skew files keep the lower triangle, and reads fill the upper triangle from
 * it, negated for skew.
 */
#include "market_sources.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "kind_values.hpp"
#include "number_text.hpp"

namespace sources {

// A pattern file maps to I2. An integer file maps to I4 when fits_32_bits is set, otherwise R8,
// and every other field is R8.
engine::Kind market_kind(const MatrixMarket& market) {
  switch (market.field) {
    case MarketField::Pattern:
      return engine::Kind::I2;
    case MarketField::Integer:
      return market.fits_32_bits ? engine::Kind::I4 : engine::Kind::R8;
    default:
      return engine::Kind::R8;
  }
}

engine::SourceResult MarketSource::write_cell(std::int64_t row, std::int64_t col,
                                              const void* element) {
  if (market_.field == MarketField::Pattern) {
    return engine::SourceResult::failure("A pattern matrix holds no values to edit");
  }
  double value = load_element(kind_, element);
  // An integer file takes only whole values whose magnitude is under 9.2e18, just inside the int64
  // range: 42 passes, while 3.5 and 1e19 fail.
  if (market_.field == MarketField::Integer &&
      (std::trunc(value) != value || std::fabs(value) >= 9.2e18)) {
    return engine::SourceResult::failure("The file holds integers: " + number_text(value) +
                                         " is not one");
  }
  const bool skew = market_.symmetry == MarketSymmetry::SkewSymmetric;
  // General matrices and diagonal cells have no mirror. A skew diagonal must stay 0, so 0 succeeds
  // without being stored and any other value fails.
  if (market_.symmetry == MarketSymmetry::General || row == col) {
    if (skew) {
      if (value != 0) {
        return engine::SourceResult::failure("A skew-symmetric matrix has 0 on its diagonal");
      }
      return engine::SourceResult::success();
    }
    keep(row, col, value);
    edited_ = true;
    return engine::SourceResult::success();
  }
  // Mirrored: the lower triangle holds the value, the upper one its mirror.
  if (row > col) {
    keep(row, col, value);
  } else {
    keep(col, row, skew ? -value : value);
  }
  edited_ = true;
  std::string note =
      "Mirror cell (" + std::to_string(col + 1) + ", " + std::to_string(row + 1) + ") changed too";
  // The test for 0 keeps the note from showing -0.
  if (skew) note += ", to " + number_text(value == 0 ? 0.0 : -value);
  return engine::SourceResult::success(note);
}

// Visits the cells of one column with rows in [first, last). A binary search on the sorted entries
// finds the start, then added_ is scanned from (col, first). An empty or inverted range visits
// nothing.
template <typename Visit>
void MarketSparseSource::visit_column(std::int64_t col, std::int64_t first, std::int64_t last,
                                      Visit visit) const {
  if (first >= last) return;
  const auto& entries = market_.entries;
  const SparseEntry from{static_cast<std::int32_t>(first), static_cast<std::int32_t>(col), 0.0};
  auto at = std::lower_bound(entries.begin(), entries.end(), from,
                             [](const SparseEntry& a, const SparseEntry& b) {
                               return a.col != b.col ? a.col < b.col : a.row < b.row;
                             });
  for (; at != entries.end() && at->col == col && at->row < last; ++at) visit(at->row, at->value);
  for (auto added =
           added_.lower_bound({static_cast<std::int32_t>(col), static_cast<std::int32_t>(first)});
       added != added_.end() && added->first.first == col && added->first.second < last; ++added) {
    visit(added->first.second, added->second);
  }
}

engine::SourceResult MarketSparseSource::read_block(std::int64_t row, std::int64_t col,
                                                    std::int64_t rows, std::int64_t cols,
                                                    void* out) {
  // Zero-fills the block first, since only stored cells are visited.
  std::memset(out, 0, static_cast<std::size_t>(rows * cols) * kind_size(kind_));
  for (std::int64_t c = col; c < col + cols; ++c) {
    visit_column(c, row, row + rows, [&](std::int64_t r, double value) {
      // The block is column-major: cell (r, c) lands at (r - row) + (c - col) * rows.
      store_element(kind_, out, (r - row) + (c - col) * rows, value);
    });
  }
  if (market_.symmetry == MarketSymmetry::General) return engine::SourceResult::success();
  // Cell (i, j) above the diagonal is the stored (j, i): column i of the store, rows j > i.
  const double sign = market_.symmetry == MarketSymmetry::SkewSymmetric ? -1.0 : 1.0;
  // For each block row i, stored rows j ≥ max(col, i + 1) of column i become cells (i, j) above
  // the diagonal. For block rows 0..2 and columns 0..4, i = 1 reads stored rows 2 and 3 of column
  // 1 into (1, 2) and (1, 3).
  for (std::int64_t i = row; i < row + rows; ++i) {
    visit_column(i, std::max(col, i + 1), col + cols, [&](std::int64_t j, double value) {
      store_element(kind_, out, (i - row) + (j - col) * rows, sign * value);
    });
  }
  return engine::SourceResult::success();
}

double MarketSparseSource::stored_value(std::int64_t row, std::int64_t col) const {
  double value = 0;
  // Visits the single row range [row, row + 1); an empty place reads as 0.
  visit_column(col, row, row + 1, [&](std::int64_t, double stored) { value = stored; });
  return value;
}

void MarketSparseSource::store(std::int64_t row, std::int64_t col, double value) {
  auto& entries = market_.entries;
  const SparseEntry place{static_cast<std::int32_t>(row), static_cast<std::int32_t>(col), 0.0};
  auto at = std::lower_bound(entries.begin(), entries.end(), place,
                             [](const SparseEntry& a, const SparseEntry& b) {
                               return a.col != b.col ? a.col < b.col : a.row < b.row;
                             });
  // A cell that is in the entries is updated in place, even to 0, so the sorted vector never needs
  // an insert.
  if (at != entries.end() && at->row == row && at->col == col) {
    at->value = value;
    return;
  }
  const std::pair<std::int32_t, std::int32_t> key{place.col, place.row};
  // An added cell is overwritten, even with 0, so it stays in added_.
  if (auto added = added_.find(key); added != added_.end()) {
    added->second = value;
  } else if (value != 0) {
    // A zero at an empty place changes nothing: the matrix stays sparse.
    added_.emplace(key, value);
  }
}

engine::SourceResult MarketDenseSource::read_block(std::int64_t row, std::int64_t col,
                                                   std::int64_t rows, std::int64_t cols,
                                                   void* out) {
  for (std::int64_t c = 0; c < cols; ++c) {
    // The dense array is column-major with market_.rows values per column: cell (r, c) is at r + c
    // * rows.
    const double* column = market_.dense.data() + (col + c) * market_.rows;
    for (std::int64_t r = 0; r < rows; ++r)
      store_element(kind_, out, r + c * rows, column[row + r]);
  }
  return engine::SourceResult::success();
}

void MarketDenseSource::store(std::int64_t row, std::int64_t col, double value) {
  const std::int64_t n = market_.rows;
  market_.dense[static_cast<std::size_t>(row + col * n)] = value;
  // Dense storage holds both triangles, so a mirrored store writes the mirror cell as well,
  // negated for skew. On the diagonal, both writes hit the same cell.
  if (market_.symmetry == MarketSymmetry::Symmetric) {
    market_.dense[static_cast<std::size_t>(col + row * n)] = value;
  } else if (market_.symmetry == MarketSymmetry::SkewSymmetric) {
    market_.dense[static_cast<std::size_t>(col + row * n)] = -value;
  }
}

}  // namespace sources
