// dcplain: the highlighted cell repainted in the normal attribute.
#include "dc.hpp"
#include "dc_draw.hpp"
#include "dc_view_of.hpp"

namespace dc::detail {

// Uses the same cursor placement and element as the redraw's highlight, so it overwrites exactly
// that cell, now in the window's own attribute.
void plain_cell(const Grid& grid, const View& v, std::uint16_t WIDGRID) {
  const std::uint8_t normal = text_attribute(WIDGRID);
  cursor_to_cell(grid.kind, v.CURROW, v.CURCOL);
  put_cell(grid, v.TOPROW + v.CURROW - 1, v.LEFTCOL + v.CURCOL - 1, normal);
}

}  // namespace dc::detail

void dcplain(const float* MATR4, const double* MATR8, const std::int16_t* MATI2,
             const std::int32_t* MATI4, const std::int16_t& KIND, const std::int16_t& NROWS,
             const std::int16_t& NCOLS, const std::int16_t& TOPROW, const std::int16_t& LEFTCOL,
             const std::int16_t& BOTROW, const std::int16_t& RIGHTCOL, const std::int16_t& CURROW,
             const std::int16_t& CURCOL, const std::int16_t& VISROWS, const std::int16_t& VISCOLS,
             const std::uint16_t& WIDGRID) {
  const engine::Matrix m = dc::detail::column_major(MATR4, MATR8, MATI2, MATI4, KIND, NROWS, NCOLS);
  engine::detail::Cells cells(m);
  // The refresh covers rows 1 to NROWS and columns 1 to NCOLS, the whole array.
  cells.refresh(1, 1, NROWS, NCOLS);
  // BOTROW, RIGHTCOL, VISROWS and VISCOLS only fill the View; plain_cell reads TOPROW, LEFTCOL,
  // CURROW and CURCOL.
  dc::detail::plain_cell(
      {cells, KIND},
      dc::detail::view_of(TOPROW, LEFTCOL, BOTROW, RIGHTCOL, CURROW, CURCOL, VISROWS, VISCOLS),
      WIDGRID);
}
