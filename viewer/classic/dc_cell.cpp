/*
 * Adapts the host's raw arrays and the grid's drawing to the engine. column_major turns a kind
 * code and its array into an engine::Matrix of column-major memory access; label_value narrows
 * labels for numeric formatting; put_cell, cursor_to_cell and the attribute helpers paint one cell
 * through Cells and place the hardware cursor on it.
 */
#include "dc_cell.hpp"

#include <string_view>

#include "screen.hpp"
#include "window_record_view.hpp"

namespace dc::detail {

engine::Matrix column_major(const float* r4, const double* r8, const std::int16_t* i2,
                            const std::int32_t* i4, std::int16_t kind, std::int16_t nrows,
                            std::int16_t ncols) {
  engine::Matrix m;
  const void* base = nullptr;
  // Kind codes 1 to 4 pick the matching array; the static_cast below maps the same code onto
  // engine::Kind.
  switch (kind) {
    case 1:
      base = r4;
      break;
    case 2:
      base = r8;
      break;
    case 3:
      base = i2;
      break;
    case 4:
      base = i4;
      break;
    default: {
      // No array of this kind: every cell reads as a zero, and nothing is stored.
      static std::int32_t zero = 0;
      engine::Matrix none;
      none.kind = engine::Kind::I4;
      none.rows = nrows;
      none.cols = ncols;
      // Both strides are 0, so every (row, column) resolves to the single static zero.
      none.access = engine::MemoryAccess{reinterpret_cast<std::byte*>(&zero), 0, 0};
      none.read_only = true;
      return none;
    }
  }
  m.kind = static_cast<engine::Kind>(kind);
  m.rows = nrows;
  m.cols = ncols;
  const auto size = static_cast<std::int64_t>(engine::element_size(m.kind));
  // The host's array is the caller's to write; dcview stores into it on Edit.
  m.access = engine::MemoryAccess{static_cast<std::byte*>(const_cast<void*>(base)), size,
                                  size * std::int64_t{nrows}};
  return m;
}

numtext::Value label_value(std::int64_t label) {
  // Picks the narrowest integer type that holds the label, so the cell formats can print it.
  if (label >= INT16_MIN && label <= INT16_MAX) return static_cast<std::int16_t>(label);
  if (label >= INT32_MIN && label <= INT32_MAX) return static_cast<std::int32_t>(label);
  return std::string_view("?");  // shows asterisks, as any number too wide for its field
}

void put_cell(const Grid& grid, std::int32_t row, std::int32_t column, std::uint8_t attribute) {
  char text[20];
  const auto value = grid.cells.value(row, column);
  if (value) {
    Nwrite(text, 20, CELLFMT(grid.kind), {*value});
  } else {
    const std::int16_t width = cell_width(grid.kind);
    // An unread cell prints width blanks, and the rest of the 20 characters hold the text
    // terminator.
    for (int i = 0; i < 20; ++i) text[i] = i < width ? ' ' : '`';
  }
  Vputsa(attribute, std::string_view(text, sizeof text));
}

void cursor_to_cell(std::int16_t kind, std::int16_t view_row, std::int16_t view_column) {
  // View row 1 is screen row 5, and view column 1 starts at screen column 8, past the row-number
  // column; each further column adds one cell width.
  const auto row = static_cast<std::uint8_t>(view_row + 4);
  const auto column = static_cast<std::uint8_t>((view_column - 1) * cell_width(kind) + 8);
  const std::uint8_t page = 0;
  Vsetcur(row, column, page);
}

std::uint8_t text_attribute(std::uint16_t wid) {
  // Only the low byte of the window's text attribute is used as a screen attribute.
  return static_cast<std::uint8_t>(window::RecordView(wid).text_attribute() & 0xFF);
}

std::uint8_t reversed(std::uint8_t attribute) {
  std::int16_t result = 0;
  Vrevattr(attribute, result);
  return static_cast<std::uint8_t>(result & 0xFF);
}

}  // namespace dc::detail
