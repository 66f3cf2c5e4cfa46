// The highlight and the status text: a move within an unchanged view rewrites two cells, a
// plain repaint one, and the status text is rewritten before every redraw or move.
#include <algorithm>
#include <string_view>

#include "dc.hpp"
#include "dc_draw.hpp"
#include "numtext.hpp"
#include "screen.hpp"

namespace {

// Kept from one dcstat to the next, across viewer calls too; the NUL after position 17
// ends the text.
char STATTEXT[18] = {};

dc::detail::View view_of(std::int16_t TOPROW, std::int16_t LEFTCOL, std::int16_t BOTROW,
                         std::int16_t RIGHTCOL, std::int16_t CURROW, std::int16_t CURCOL,
                         std::int16_t VISROWS, std::int16_t VISCOLS) {
  return {TOPROW, BOTROW, LEFTCOL, RIGHTCOL, CURROW, CURCOL, VISROWS, VISCOLS};
}

}  // namespace

namespace dc::detail {

void move_highlight(const Grid& grid, const View& v, std::uint16_t WIDGRID, std::int16_t PREVROW,
                    std::int16_t PREVCOL) {
  cursor_to_cell(grid.kind, PREVROW, PREVCOL);
  const std::uint8_t normal = text_attribute(WIDGRID);
  const std::uint8_t highlight = reversed(normal);
  // The old cell first, so that when old and new are the same cell it ends highlighted.
  put_cell(grid, v.TOPROW + PREVROW - 1, v.LEFTCOL + PREVCOL - 1, normal);
  cursor_to_cell(grid.kind, v.CURROW, v.CURCOL);
  put_cell(grid, v.TOPROW + v.CURROW - 1, v.LEFTCOL + v.CURCOL - 1, highlight);
}

void plain_cell(const Grid& grid, const View& v, std::uint16_t WIDGRID) {
  const std::uint8_t normal = text_attribute(WIDGRID);
  cursor_to_cell(grid.kind, v.CURROW, v.CURCOL);
  put_cell(grid, v.TOPROW + v.CURROW - 1, v.LEFTCOL + v.CURCOL - 1, normal);
}

void show_status(std::int64_t row, std::int64_t column, std::uint16_t WIDHEAD) {
  // The larger number decides the width for both. Rows and columns of 32000 and more also
  // take width 5, which they fit, instead of leaving the previous cell's text on screen.
  const std::int64_t larger = std::max(row, column);
  std::int16_t width = 5;
  if (larger < 100) {
    width = 2;
  } else if (larger < 1000) {
    width = 3;
  } else if (larger < 10000) {
    width = 4;
  }
  Nwrite(STATTEXT, 17, STATFMT(width), {label_value(row), label_value(column)});
  STATTEXT[17] = '\0';

  const std::uint8_t attribute = text_attribute(WIDHEAD);
  const std::uint8_t status_row = 1;
  const std::uint8_t status_column = 60;
  const std::uint8_t page = 0;
  Vsetcur(status_row, status_column, page);
  Vputsa(attribute, std::string_view(STATTEXT, sizeof STATTEXT));
}

}  // namespace dc::detail

void dcmove(const float* MATR4, const double* MATR8, const std::int16_t* MATI2,
            const std::int32_t* MATI4, const std::int16_t& KIND, const std::int16_t& NROWS,
            const std::int16_t& NCOLS, const std::int16_t& TOPROW, const std::int16_t& LEFTCOL,
            const std::int16_t& BOTROW, const std::int16_t& RIGHTCOL, const std::int16_t& CURROW,
            const std::int16_t& CURCOL, const std::int16_t& VISROWS, const std::int16_t& VISCOLS,
            const std::uint16_t& WIDGRID, char* /*LINEBUF*/, const std::int16_t& PREVROW,
            const std::int16_t& PREVCOL) {
  const engine::Matrix m = dc::detail::column_major(MATR4, MATR8, MATI2, MATI4, KIND, NROWS, NCOLS);
  engine::detail::Cells cells(m);
  cells.refresh(1, 1, NROWS, NCOLS);
  dc::detail::move_highlight(
      {cells, KIND}, view_of(TOPROW, LEFTCOL, BOTROW, RIGHTCOL, CURROW, CURCOL, VISROWS, VISCOLS),
      WIDGRID, PREVROW, PREVCOL);
}

void dcplain(const float* MATR4, const double* MATR8, const std::int16_t* MATI2,
             const std::int32_t* MATI4, const std::int16_t& KIND, const std::int16_t& NROWS,
             const std::int16_t& NCOLS, const std::int16_t& TOPROW, const std::int16_t& LEFTCOL,
             const std::int16_t& BOTROW, const std::int16_t& RIGHTCOL, const std::int16_t& CURROW,
             const std::int16_t& CURCOL, const std::int16_t& VISROWS, const std::int16_t& VISCOLS,
             const std::uint16_t& WIDGRID) {
  const engine::Matrix m = dc::detail::column_major(MATR4, MATR8, MATI2, MATI4, KIND, NROWS, NCOLS);
  engine::detail::Cells cells(m);
  cells.refresh(1, 1, NROWS, NCOLS);
  dc::detail::plain_cell(
      {cells, KIND}, view_of(TOPROW, LEFTCOL, BOTROW, RIGHTCOL, CURROW, CURCOL, VISROWS, VISCOLS),
      WIDGRID);
}

void dcstat(const std::int16_t& TOPROW, const std::int16_t& LEFTCOL, const std::int16_t& CURROW,
            const std::int16_t& CURCOL, const std::uint16_t& WIDHEAD) {
  dc::detail::show_status(TOPROW + CURROW - 1, LEFTCOL + CURCOL - 1, WIDHEAD);
}
