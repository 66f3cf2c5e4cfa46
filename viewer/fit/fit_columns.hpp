// The fit layout's visible columns: each column's format from its visible values, its width
// from its widest text and heading (a blank before every text, so no text touches its
// neighbour or the row labels), and the texts of its cells, formatted once per redraw.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cells.hpp"
#include "engine.hpp"
#include "fit_cell_texts.hpp"
#include "number_format.hpp"

namespace fit {

// The characters a column's heading takes, its leading blank included.
int heading_width(const engine::Matrix& matrix, std::int64_t col);

class ColumnTexts {
 public:
  struct Block {
    std::int64_t top = 1;   // first row, from 1
    std::int64_t rows = 0;  // rows shown
    int room = 0;           // characters right of the row labels
    int classic_width = 0;  // the classic format's narrowest column
  };

  ColumnTexts(const engine::Matrix& matrix, const engine::detail::Cells& cells)
      : matrix_(matrix), cells_(cells) {}

  // Formats columns first, first + 1, ... (at most `most`) while they fit in the block's
  // room; the first always.
  void lay_out(const Block& block, const NumberFormat& format, CellTexts& classic_texts,
               std::int64_t first, std::int64_t most);
  // How many columns ending with `last` fit (at most `most`, at least one).
  std::int64_t count_ending_at(const Block& block, const NumberFormat& format, std::int64_t last,
                               std::int64_t most);

  std::int64_t count() const { return static_cast<std::int64_t>(widths_.size()); }
  // Column j of the laid-out ones, from 1: its width and its offset from the first cell.
  int width(std::int64_t j) const { return widths_[static_cast<std::size_t>(j - 1)]; }
  int offset(std::int64_t j) const { return offsets_[static_cast<std::size_t>(j - 1)]; }
  // The columns' characters in all.
  int total() const { return widths_.empty() ? 0 : offsets_.back() + widths_.back(); }
  // Cell (i, j) (from 1 within the block) right-aligned in its column's width; blanks for a
  // cell not read, asterisks for a text wider than its column.
  void append(std::string& line, std::int64_t i, std::int64_t j) const;

 private:
  // Formats column col into the pool and gives its width.
  int format_column(const Block& block, const NumberFormat& format, CellTexts* classic_texts,
                    std::int64_t col);

  const engine::Matrix& matrix_;
  const engine::detail::Cells& cells_;
  std::int64_t rows_ = 0;
  std::vector<int> widths_;
  std::vector<int> offsets_;
  // Per cell (column after column) where its text starts in pool_ and how long it is; a
  // negative length for a cell not read.
  std::vector<std::int32_t> starts_;
  std::vector<std::int32_t> lengths_;
  std::string pool_;
  std::vector<std::optional<engine::Element>> elements_;  // the column being formatted
};

}  // namespace fit
