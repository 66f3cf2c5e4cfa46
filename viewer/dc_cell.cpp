/*
 * Reads elements from whichever host array the kind names, and places and paints single grid cells
 * on the screen. element_value indexes column-major in 64 bits, put_cell formats one element and
 * writes it at the cursor, and cursor_to_cell maps a view cell to screen coordinates.
 */
#include "dc_cell.hpp"

#include <string_view>

#include "screen.hpp"
#include "window_record_view.hpp"

namespace dc::detail {

numtext::Value element_value(const float* r4, const double* r8, const std::int16_t* i2,
                             const std::int32_t* i4, std::int16_t kind, std::int16_t nrows,
                             std::int32_t row, std::int32_t column) {
  const std::int64_t index = element_index(row, column, nrows);
  switch (kind) {
    case 1:
      // Only the array of the given kind is read; the others may be null.
      return r4[index];
    case 2:
      return r8[index];
    case 3:
      return i2[index];
    case 4:
      return i4[index];
    default:
      return std::int16_t{0};  // no array of this kind: nothing is read
  }
}

void put_cell(const float* r4, const double* r8, const std::int16_t* i2, const std::int32_t* i4,
              std::int16_t kind, std::int16_t nrows, std::int32_t row, std::int32_t column,
              std::uint8_t attribute) {
  char text[20];
  Nwrite(text, 20, CELLFMT(kind), {element_value(r4, r8, i2, i4, kind, nrows, row, column)});
  Vputsa(attribute, std::string_view(text, sizeof text));
}

void cursor_to_cell(std::int16_t kind, std::int16_t view_row, std::int16_t view_column) {
  const auto row = static_cast<std::uint8_t>(view_row + 4);
  // Example: kind 1, view cell (2, 3) gives screen row 6, column 2 * 15 + 8 = 38.
  const auto column = static_cast<std::uint8_t>((view_column - 1) * cell_width(kind) + 8);
  const std::uint8_t page = 0;
  Vsetcur(row, column, page);
}

std::uint8_t text_attribute(std::uint16_t wid) {
  return static_cast<std::uint8_t>(window::RecordView(wid).text_attribute() & 0xFF);
}

std::uint8_t reversed(std::uint8_t attribute) {
  std::int16_t result = 0;
  Vrevattr(attribute, result);
  return static_cast<std::uint8_t>(result & 0xFF);
}

}  // namespace dc::detail
