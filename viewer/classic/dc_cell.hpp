// Cell geometry and element access shared by the viewer's drawing routines.
#pragma once

#include <cstdint>

#include "cells.hpp"
#include "numtext.hpp"

namespace dc::detail {

// Characters per grid cell: 15 for the real kinds (1, 2), 7 for the integer kinds (3, 4).
constexpr std::int16_t cell_width(std::int16_t kind) {
  return kind > 2 ? 7 : 15;
}

// Index of element (row, column), both from 1, in a column-major array of nrows rows.
// Computed in 64 bits: a 32767 x 32767 array has more than 2^31 elements.
constexpr std::int64_t element_index(std::int32_t row, std::int32_t column, std::int32_t nrows) {
  return (std::int64_t{row} - 1) + (std::int64_t{column} - 1) * std::int64_t{nrows};
}

// What the classic drawing routines show: the cells, the kind (1-4) and the labels, as the
// amount added to a row or column number from 1.
struct Grid {
  const engine::detail::Cells& cells;
  std::int16_t kind;
  std::int64_t row_shift = 0;
  std::int64_t col_shift = 0;
};

// The matrix dcview's arguments name: the array of the kind, column-major with nrows rows.
engine::Matrix column_major(const float* r4, const double* r8, const std::int16_t* i2,
                            const std::int32_t* i4, std::int16_t kind, std::int16_t nrows,
                            std::int16_t ncols);

// A row or column label as a value for an integer field: 16 bits while it fits, so the
// texts of dcview stay as they are.
numtext::Value label_value(std::int64_t label);

// Formats element (row, column) into a 20-character scratch text with CELLFMT and writes it
// with the attribute at the screen cursor: exactly one cell's characters change. A cell
// that could not be read shows blank.
void put_cell(const Grid& grid, std::int32_t row, std::int32_t column, std::uint8_t attribute);

// Puts the page 0 cursor on the first character of view cell (view_row, view_column).
void cursor_to_cell(std::int16_t kind, std::int16_t view_row, std::int16_t view_column);

// The text attribute of a window: the word at offset 10 of its record, low byte.
std::uint8_t text_attribute(std::uint16_t wid);

// The attribute with foreground and background swapped.
std::uint8_t reversed(std::uint8_t attribute);

}  // namespace dc::detail
