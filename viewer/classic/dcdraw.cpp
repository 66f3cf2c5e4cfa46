// The grid's full redraw. Lines are composed in LINEBUF and written characters-only, so the
// reverse heading bars painted at start-up and the cells' normal attribute stay as they are;
// only the highlighted cell is written with an attribute.
#include <string_view>

#include "dc.hpp"
#include "dc_draw.hpp"
#include "numtext.hpp"
#include "screen.hpp"
#include "window.hpp"

namespace {

std::string_view line_of(const char* LINEBUF, int k) {
  return std::string_view(LINEBUF + (k - 1) * dc::kLineLength, dc::kLineLength);
}

}  // namespace

namespace dc::detail {

void draw_grid(const Grid& grid, const View& v, std::uint16_t WIDGRID, char* LINEBUF) {
  const std::int16_t KIND = grid.kind;
  const std::int16_t CELLW = cell_width(KIND);
  const std::int16_t one = 1;
  const std::int16_t seven = 7;
  std::int16_t row = 1;
  std::int16_t column = 1;
  Wsetcp(WIDGRID, row, column);

  // Heading line: "Row/Col" and the numbers of the visible columns.
  char* heading = LINEBUF;
  Nwrite(heading, seven, RCFMT);
  int k = 1;
  for (int j = v.LEFTCOL; j <= v.RIGHTCOL; ++j, ++k) {
    Nwrite(heading + 7 + (k - 1) * CELLW, CELLW, COLFMT(KIND), {label_value(j + grid.col_shift)});
  }
  Nwrite(heading + 7 + (k - 1) * CELLW, one, TERMFMT);
  Vputs(line_of(LINEBUF, 1));
  Wcrlf(WIDGRID);
  const std::int16_t whole_line = dc::kLineLength;
  dcblank(LINEBUF, whole_line);

  // One data line per visible array row.
  int view_row = 1;
  for (int i = v.TOPROW; i <= v.BOTROW; ++i, ++view_row) {
    char* line = LINEBUF + (view_row - 1) * dc::kLineLength;
    Nwrite(line, seven, ROWFMT, {label_value(i + grid.row_shift)});
    int cell = 1;
    for (int j = v.LEFTCOL; j <= v.RIGHTCOL; ++j, ++cell) {
      char* text = line + 7 + (cell - 1) * CELLW;
      if (const auto value = grid.cells.value(i, j)) {
        Nwrite(text, CELLW, VALFMT(KIND), {*value});
      } else {
        dcblank(text, CELLW);
      }
    }
    Nwrite(line + 7 + (cell - 1) * CELLW, one, TERMFMT);
  }
  for (int line = 1; line <= v.VISROWS; ++line) {
    Vputs(line_of(LINEBUF, line));
    Wcrlf(WIDGRID);
  }

  // The highlighted cell.
  cursor_to_cell(KIND, v.CURROW, v.CURCOL);
  const std::uint8_t highlight = reversed(text_attribute(WIDGRID));
  put_cell(grid, v.TOPROW + v.CURROW - 1, v.LEFTCOL + v.CURCOL - 1, highlight);
}

}  // namespace dc::detail

void dcdraw(const float* MATR4, const double* MATR8, const std::int16_t* MATI2,
            const std::int32_t* MATI4, const std::int16_t& KIND, const std::int16_t& NROWS,
            const std::int16_t& NCOLS, const std::int16_t& TOPROW, const std::int16_t& LEFTCOL,
            const std::int16_t& BOTROW, const std::int16_t& RIGHTCOL, const std::int16_t& CURROW,
            const std::int16_t& CURCOL, const std::int16_t& VISROWS, const std::int16_t& VISCOLS,
            const std::uint16_t& WIDGRID, char* LINEBUF) {
  const engine::Matrix m = dc::detail::column_major(MATR4, MATR8, MATI2, MATI4, KIND, NROWS, NCOLS);
  engine::detail::Cells cells(m);
  cells.refresh(1, 1, NROWS, NCOLS);
  const dc::detail::View v{TOPROW, BOTROW, LEFTCOL, RIGHTCOL, CURROW, CURCOL, VISROWS, VISCOLS};
  dc::detail::draw_grid({cells, KIND}, v, WIDGRID, LINEBUF);
}
