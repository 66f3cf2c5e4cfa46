// Cell geometry and element access shared by the viewer's drawing routines.
#pragma once

#include <cstdint>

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

// The element (row, column) of the array that kind names, as a value for Nwrite.
numtext::Value element_value(const float* r4, const double* r8, const std::int16_t* i2,
                             const std::int32_t* i4, std::int16_t kind, std::int16_t nrows,
                             std::int32_t row, std::int32_t column);

// Formats element (row, column) into a 20-character scratch text with CELLFMT and writes it
// with the attribute at the screen cursor: exactly one cell's characters change.
void put_cell(const float* r4, const double* r8, const std::int16_t* i2, const std::int32_t* i4,
              std::int16_t kind, std::int16_t nrows, std::int32_t row, std::int32_t column,
              std::uint8_t attribute);

// Puts the page 0 cursor on the first character of view cell (view_row, view_column).
void cursor_to_cell(std::int16_t kind, std::int16_t view_row, std::int16_t view_column);

// The text attribute of a window: the word at offset 10 of its record, low byte.
std::uint8_t text_attribute(std::uint16_t wid);

// The attribute with foreground and background swapped.
std::uint8_t reversed(std::uint8_t attribute);

}  // namespace dc::detail
