/*
 * Formats the fit layout's columns and measures how many fit on the screen. `format_column` reads
 * one column's elements into `elements_`, appends each text to the shared `pool_` and records its
 * start and length, then returns the column's width. `lay_out` formats columns left to right until
 * the room is used and keeps their texts for `append`. `append` right-aligns one cell into a line,
 * so `lay_out` must run first. `count_ending_at` measures columns leftward from a given one and
 * discards every text.
 */
#include "fit_columns.hpp"

#include <algorithm>

#include "fit_layout.hpp"
#include "pc/screen_text.hpp"

namespace fit {

int heading_width(const engine::Matrix& matrix, std::int64_t col) {
  // A named column (`col` counts from 1) is as wide as its screen text, at most 23 characters,
  // plus a leading blank; otherwise it is as wide as its label's digits plus a blank.
  if (!matrix.column_names.empty() && col <= static_cast<std::int64_t>(matrix.column_names.size()))
    return 1 +
           std::min(
               23,
               static_cast<int>(
                   pc::screen_text(matrix.column_names[static_cast<std::size_t>(col - 1)]).size()));
  return 1 + digits(matrix.first_col_label + col - 1);
}

int ColumnTexts::format_column(const Block& block, const NumberFormat& format,
                               CellTexts* classic_texts, std::int64_t col) {
  ColumnScan scan(matrix_.kind, format);
  const bool automatic = format.notation == engine::NumberFormat::Auto;
  // The elements are read once; auto's scan finds their digits once, for the texts too.
  elements_.clear();
  for (std::int64_t i = 0; i < block.rows; ++i) {
    elements_.push_back(cells_.element(block.top + i, col));
    if (automatic && elements_.back()) scan.add(*elements_.back());
  }
  const ColumnFormat column = scan.result();
  const bool classic = format.notation == engine::NumberFormat::Classic;
  // The classic kinds' classic texts are remembered by value (their field is one width).
  const bool remembered = classic && classic_texts != nullptr && engine::classic_kind(matrix_.kind);
  const engine::Family family = engine::family_of(matrix_.kind);
  // This is how many scanned digit records each element uses: one for float, two for complex and
  // none for other kinds.
  const std::size_t parts = family == engine::Family::Float     ? 1
                            : family == engine::Family::Complex ? 2
                                                                : 0;
  std::size_t scanned = 0;
  int widest = 0;
  for (const auto& e : elements_) {
    const auto start = static_cast<std::int32_t>(pool_.size());
    if (!e) {
      starts_.push_back(start);
      lengths_.push_back(-1);
      continue;
    }
    // CellTexts writes a full fixed-width field, so the start skips its blanks to point at the
    // text itself.
    if (remembered) {
      classic_texts->append(pool_, e);
      // The field's leading blanks are the column's alignment, not the text.
      std::size_t first = static_cast<std::size_t>(start);
      while (first < pool_.size() && pool_[first] == ' ') ++first;
      starts_.push_back(static_cast<std::int32_t>(first));
      lengths_.push_back(static_cast<std::int32_t>(pool_.size() - first));
    } else {
      const Digits* digits = nullptr;
      // The scanned index moves only for present, unmasked elements, by the number of parts each
      // one has.
      if (automatic && parts > 0 && !e->masked) {
        digits = scan.scanned(scanned);
        scanned += parts;
      }
      append_element_text(pool_, column, *e, digits);
      starts_.push_back(start);
      lengths_.push_back(static_cast<std::int32_t>(pool_.size()) - start);
    }
    widest = std::max(widest, lengths_.back());
  }
  // For example, a widest text of 9 with a heading of 4 gives 10, and a room of 8 then cuts it to
  // 8.
  int width = std::max(heading_width(matrix_, col), 1 + widest);
  if (classic) width = std::max(width, block.classic_width);
  return std::min(width, std::max(block.room, 2));
}

void ColumnTexts::lay_out(const Block& block, const NumberFormat& format, CellTexts& classic_texts,
                          std::int64_t first, std::int64_t most) {
  rows_ = block.rows;
  widths_.clear();
  offsets_.clear();
  starts_.clear();
  lengths_.clear();
  pool_.clear();
  int used = 0;
  for (std::int64_t j = 0; j < most; ++j) {
    const std::size_t cells_before = starts_.size();
    const std::size_t pool_before = pool_.size();
    const int width = format_column(block, format, &classic_texts, first + j);
    // The first column is kept even if it is wider than the room; a later column that overflows
    // has its texts rolled back, and the loop ends.
    if (j > 0 && used + width > block.room) {
      starts_.resize(cells_before);
      lengths_.resize(cells_before);
      pool_.resize(pool_before);
      break;
    }
    offsets_.push_back(used);
    widths_.push_back(width);
    used += width;
  }
}

std::int64_t ColumnTexts::count_ending_at(const Block& block, const NumberFormat& format,
                                          std::int64_t last, std::int64_t most) {
  rows_ = block.rows;
  std::int64_t count = 0;
  int used = 0;
  // Only widths are needed here, so each column's texts are cleared before formatting, and no
  // CellTexts cache is used.
  for (; count < most && last - count >= 1; ++count) {
    starts_.clear();
    lengths_.clear();
    pool_.clear();
    const int width = format_column(block, format, nullptr, last - count);
    if (count > 0 && used + width > block.room) break;
    used += width;
  }
  widths_.clear();
  offsets_.clear();
  starts_.clear();
  lengths_.clear();
  pool_.clear();
  // At least one column is reported, even when none was measured.
  return std::max<std::int64_t>(count, 1);
}

void ColumnTexts::append(std::string& line, std::int64_t i, std::int64_t j) const {
  const auto cell = static_cast<std::size_t>(width(j));
  // The texts are stored column by column: cell (i, j), counted from 1, is at (j-1)·rows_ + i-1.
  const auto k = static_cast<std::size_t>((j - 1) * rows_ + (i - 1));
  const std::int32_t length = lengths_[k];
  // A length of -1 marks a missing element, which fills the cell with blanks.
  if (length < 0) {
    line.append(cell, ' ');
    return;
  }
  const auto size = static_cast<std::size_t>(length);
  // A text needs a blank before it; without room, a 5-wide cell holding "123456" shows " ****".
  if (size + 1 > cell) {
    line += ' ';
    line.append(cell - 1, '*');
    return;
  }
  line.append(cell - size, ' ');
  line.append(pool_, static_cast<std::size_t>(starts_[k]), size);
}

}  // namespace fit
