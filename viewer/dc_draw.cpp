// The grid's full redraw. Lines are composed in LINEBUF and written characters-only, so the
// reverse heading bars painted at start-up and the cells' normal attribute stay as they are;
// only the highlighted cell is written with an attribute.
#include <string_view>

#include "dc.hpp"
#include "dc_cell.hpp"
#include "numtext.hpp"
#include "screen.hpp"
#include "window.hpp"

namespace {

std::string_view line_of(const char* LINEBUF, int k) {
  return std::string_view(LINEBUF + (k - 1) * dc::kLineLength, dc::kLineLength);
}

}  // namespace

void dcblank(char* buffer, const std::int16_t& count) {
  for (int i = 0; i < count; ++i) buffer[i] = ' ';
}

void dcdraw(const float* MATR4, const double* MATR8, const std::int16_t* MATI2,
            const std::int32_t* MATI4, const std::int16_t& KIND, const std::int16_t& NROWS,
            const std::int16_t& /*NCOLS*/, const std::int16_t& TOPROW, const std::int16_t& LEFTCOL,
            const std::int16_t& BOTROW, const std::int16_t& RIGHTCOL, const std::int16_t& CURROW,
            const std::int16_t& CURCOL, const std::int16_t& VISROWS,
            const std::int16_t& /*VISCOLS*/, const std::uint16_t& WIDGRID, char* LINEBUF) {
  const std::int16_t CELLW = dc::detail::cell_width(KIND);
  const std::int16_t one = 1;
  const std::int16_t seven = 7;
  std::int16_t row = 1;
  std::int16_t column = 1;
  Wsetcp(WIDGRID, row, column);

  // Heading line: "Row/Col" and the numbers of the visible columns.
  char* heading = LINEBUF;
  Nwrite(heading, seven, RCFMT);
  int k = 1;
  for (int j = LEFTCOL; j <= RIGHTCOL; ++j, ++k) {
    const auto number = static_cast<std::int16_t>(j);
    Nwrite(heading + 7 + (k - 1) * CELLW, CELLW, COLFMT(KIND), {number});
  }
  Nwrite(heading + 7 + (k - 1) * CELLW, one, TERMFMT);
  Vputs(line_of(LINEBUF, 1));
  Wcrlf(WIDGRID);
  const std::int16_t whole_line = dc::kLineLength;
  dcblank(LINEBUF, whole_line);

  // One data line per visible array row.
  int view_row = 1;
  for (int i = TOPROW; i <= BOTROW; ++i, ++view_row) {
    char* line = LINEBUF + (view_row - 1) * dc::kLineLength;
    const auto number = static_cast<std::int16_t>(i);
    Nwrite(line, seven, ROWFMT, {number});
    int cell = 1;
    for (int j = LEFTCOL; j <= RIGHTCOL; ++j, ++cell) {
      Nwrite(line + 7 + (cell - 1) * CELLW, CELLW, VALFMT(KIND),
             {dc::detail::element_value(MATR4, MATR8, MATI2, MATI4, KIND, NROWS, i, j)});
    }
    Nwrite(line + 7 + (cell - 1) * CELLW, one, TERMFMT);
  }
  for (int line = 1; line <= VISROWS; ++line) {
    Vputs(line_of(LINEBUF, line));
    Wcrlf(WIDGRID);
  }

  // The highlighted cell.
  dc::detail::cursor_to_cell(KIND, CURROW, CURCOL);
  const std::uint8_t highlight = dc::detail::reversed(dc::detail::text_attribute(WIDGRID));
  dc::detail::put_cell(MATR4, MATR8, MATI2, MATI4, KIND, NROWS, TOPROW + CURROW - 1,
                       LEFTCOL + CURCOL - 1, highlight);
}
