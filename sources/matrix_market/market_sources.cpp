/*
 * Turns a read Matrix Market file into blocks of cells for the viewer and takes cell edits back
 * into memory. put_market_value writes one value into an output array, integers through their
 * integer encoding. MarketSource::write_cell checks an edit and folds a mirrored cell to its
 * lower-triangle place before the sparse or dense store runs, and keep records that place for a
 * later save. The sparse source looks values up in the file's entries, searched as sorted by
 * column then row, and in a map of entries edits added; the dense source indexes a column-major
 * array.
 */
#include "market_sources.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "kind_values.hpp"
#include "number_text.hpp"

namespace sources {

// Pattern files show as I2, integer files as I8, every other field as R8.
engine::Kind market_kind(const MatrixMarket& market) {
  switch (market.field) {
    case MarketField::Pattern:
      return engine::Kind::I2;
    case MarketField::Integer:
      return engine::Kind::I8;
    default:
      return engine::Kind::R8;
  }
}

void put_market_value(const MatrixMarket& market, engine::Kind kind, void* out, std::int64_t index,
                      MarketValue value) {
  // Real and pattern fields go through the double in value.real; integer ones are encoded from
  // value.integer, so no integer passes through a double here.
  if (market.field != MarketField::Integer) {
    store_element(kind, out, index, value.real);
    return;
  }
  engine::Element element{.kind = kind};
  element.integer = value.integer;
  engine::encode_element(element,
                         static_cast<unsigned char*>(out) +
                             index * static_cast<std::int64_t>(engine::element_size(kind)));
}

engine::SourceResult MarketSource::write_cell(std::int64_t row, std::int64_t col,
                                              const void* element) {
  if (market_.field == MarketField::Pattern) {
    return engine::SourceResult::failure("A pattern matrix holds no values to edit");
  }
  const MarketField field = market_.field;
  MarketValue value{};
  if (field == MarketField::Integer) {
    // An integer file is shown as int64: Edit has range-checked the integer already.
    value.integer = engine::decode_element(kind_, element).integer;
  } else {
    value.real = load_element(kind_, element);
  }
  const bool skew = market_.symmetry == MarketSymmetry::SkewSymmetric;
  // A general matrix or a diagonal cell keeps the value at its own place. A skew diagonal accepts
  // only zero and keeps nothing, so that edit leaves edited_ unset.
  if (market_.symmetry == MarketSymmetry::General || row == col) {
    if (skew) {
      if (!is_zero(field, value)) {
        return engine::SourceResult::failure("A skew-symmetric matrix has 0 on its diagonal");
      }
      return engine::SourceResult::success();
    }
    keep(row, col, value);
    edited_ = true;
    return engine::SourceResult::success();
  }
  // Mirrored: the lower triangle holds the value, the upper one its mirror.
  const std::optional<MarketValue> mirror = negated(field, value);
  if (skew && !mirror) {
    return engine::SourceResult::failure(
        "The mirror cell would need 9223372036854775808, beyond 64-bit integers");
  }
  // A cell below the diagonal is kept as given; one above it is kept at (col, row), negated when
  // skew. Example: skew, 0-based (0, 2) set to 5 stores -5 at (2, 0), and the note reads that
  // mirror cell (3, 1) changed too, to -5.
  if (row > col) {
    keep(row, col, value);
  } else {
    keep(col, row, skew ? *mirror : value);
  }
  edited_ = true;
  std::string note =
      "Mirror cell (" + std::to_string(col + 1) + ", " + std::to_string(row + 1) + ") changed too";
  if (skew) {
    // For reals, a zero shows as 0 rather than its negation -0.
    note += ", to " + (field == MarketField::Integer
                           ? std::to_string(mirror->integer)
                           : number_text(value.real == 0 ? 0.0 : mirror->real));
  }
  return engine::SourceResult::success(note);
}

// The binary search treats entries as sorted by column then row. Both loops visit rows in [first,
// last) of the column, file entries first and then added ones, so rows from the two parts are not
// interleaved in order. store puts a place into added_ only when entries lack it, so no place is
// in both.
template <typename Visit>
void MarketSparseSource::visit_column(std::int64_t col, std::int64_t first, std::int64_t last,
                                      Visit visit) const {
  if (first >= last) return;
  const auto& entries = market_.entries;
  const SparseEntry from{static_cast<std::int32_t>(first), static_cast<std::int32_t>(col), {}};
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
  // Cells with no stored entry read as zero.
  std::memset(out, 0, static_cast<std::size_t>(rows * cols) * engine::element_size(kind_));
  for (std::int64_t c = col; c < col + cols; ++c) {
    visit_column(c, row, row + rows, [&](std::int64_t r, MarketValue value) {
      put_market_value(market_, kind_, out, (r - row) + (c - col) * rows, value);
    });
  }
  if (market_.symmetry == MarketSymmetry::General) return engine::SourceResult::success();
  // Cell (i, j) above the diagonal is the stored (j, i): column i of the store, rows j > i.
  const bool skew = market_.symmetry == MarketSymmetry::SkewSymmetric;
  // Starting at max(col, i + 1) skips the diagonal, which the first pass placed. Example: a block
  // over rows and columns 0..2 asks column 0 for rows 1..2, filling cells (0,1) and (0,2) from
  // stored (1,0) and (2,0).
  for (std::int64_t i = row; i < row + rows; ++i) {
    visit_column(i, std::max(col, i + 1), col + cols, [&](std::int64_t j, MarketValue value) {
      // The reader and write_cell keep every stored skew value's mirror within range.
      if (skew) value = negated(market_.field, value).value_or(value);
      put_market_value(market_, kind_, out, (i - row) + (j - col) * rows, value);
    });
  }
  return engine::SourceResult::success();
}

MarketValue MarketSparseSource::stored_value(std::int64_t row, std::int64_t col) const {
  // Value-initialized, so a place with no entry reads as zero.
  MarketValue value{};
  visit_column(col, row, row + 1, [&](std::int64_t, MarketValue stored) { value = stored; });
  return value;
}

void MarketSparseSource::store(std::int64_t row, std::int64_t col, MarketValue value) {
  auto& entries = market_.entries;
  const SparseEntry place{static_cast<std::int32_t>(row), static_cast<std::int32_t>(col), {}};
  auto at = std::lower_bound(entries.begin(), entries.end(), place,
                             [](const SparseEntry& a, const SparseEntry& b) {
                               return a.col != b.col ? a.col < b.col : a.row < b.row;
                             });
  // A place the file stores keeps its entry and takes the new value, zero included, so the file's
  // entries neither grow nor shrink.
  if (at != entries.end() && at->row == row && at->col == col) {
    at->value = value;
    return;
  }
  const std::pair<std::int32_t, std::int32_t> key{place.col, place.row};
  // An added place is overwritten, even with zero, and so stays in added_.
  if (auto added = added_.find(key); added != added_.end()) {
    added->second = value;
  } else if (!is_zero(market_.field, value)) {
    // A zero at an empty place changes nothing: the matrix stays sparse.
    added_.emplace(key, value);
  }
}

engine::SourceResult MarketDenseSource::read_block(std::int64_t row, std::int64_t col,
                                                   std::int64_t rows, std::int64_t cols,
                                                   void* out) {
  // dense is column-major over all rows: column col + c starts at (col + c) * rows.
  for (std::int64_t c = 0; c < cols; ++c) {
    const MarketValue* column = market_.dense.data() + (col + c) * market_.rows;
    for (std::int64_t r = 0; r < rows; ++r)
      put_market_value(market_, kind_, out, r + c * rows, column[row + r]);
  }
  return engine::SourceResult::success();
}

void MarketDenseSource::store(std::int64_t row, std::int64_t col, MarketValue value) {
  const std::int64_t n = market_.rows;
  market_.dense[static_cast<std::size_t>(row + col * n)] = value;
  // The dense array holds both triangles, so a mirrored edit writes the mirror place too; skew
  // writes the negation, or the value itself where negated is empty.
  if (market_.symmetry == MarketSymmetry::Symmetric) {
    market_.dense[static_cast<std::size_t>(col + row * n)] = value;
  } else if (market_.symmetry == MarketSymmetry::SkewSymmetric) {
    market_.dense[static_cast<std::size_t>(col + row * n)] =
        negated(market_.field, value).value_or(value);
  }
}

}  // namespace sources
