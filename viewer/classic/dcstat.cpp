// dcstat: the status text "R: row C: column" in the header, rewritten before every redraw
// or move.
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

}  // namespace

namespace dc::detail {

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

void dcstat(const std::int16_t& TOPROW, const std::int16_t& LEFTCOL, const std::int16_t& CURROW,
            const std::int16_t& CURCOL, const std::uint16_t& WIDHEAD) {
  dc::detail::show_status(TOPROW + CURROW - 1, LEFTCOL + CURCOL - 1, WIDHEAD);
}
