// The Edit dialog: one value typed on the prompt line, stored into the highlighted element
// when the input field accepts it.
#include "dc.hpp"
#include "dc_cell.hpp"
#include "dc_edit.hpp"
#include "dc_prompt.hpp"
#include "screen.hpp"
#include "window.hpp"

namespace dc::detail {

std::string edit_cell(std::uint16_t WIDGRID, engine::detail::Cells& cells, std::int16_t KIND,
                      std::int64_t row, std::int64_t column) {
  Vcuron();
  prompt_at(WIDGRID, kCancelColumn);
  Wprint(WIDGRID, "<Esc-Cancel>`");
  prompt_at(WIDGRID, 1);
  Wprint(WIDGRID, " Enter Cell Value: `");

  std::int16_t EDSTAT = 0;
  engine::SourceResult result;
  const auto store = [&](const auto& value) {
    if (EDSTAT == 0) result = cells.store(row, column, &value);
  };
  switch (KIND) {
    case 1:
      store(WgetR4(WIDGRID, EDSTAT));
      break;
    case 2:
      store(WGETR8(WIDGRID, EDSTAT));
      break;
    case 3:
      store(WgetI2(WIDGRID, EDSTAT));
      break;
    case 4:
      store(Wgeti4(WIDGRID, EDSTAT));
      break;
    default:
      break;  // no array of this kind: nothing is read or stored
  }

  prompt_at(WIDGRID, 1);
  Wcleol(WIDGRID);
  Vcuroff();
  return result.message;
}

}  // namespace dc::detail

void dcedit(const std::uint16_t& WIDGRID, float* MATR4, double* MATR8, std::int16_t* MATI2,
            std::int32_t* MATI4, const std::int16_t& KIND, const std::int16_t& NROWS,
            const std::int16_t& NCOLS, const std::int16_t& TOPROW, const std::int16_t& LEFTCOL,
            const std::int16_t& CURROW, const std::int16_t& CURCOL) {
  const engine::Matrix m = dc::detail::column_major(MATR4, MATR8, MATI2, MATI4, KIND, NROWS, NCOLS);
  engine::detail::Cells cells(m);
  cells.refresh(1, 1, NROWS, NCOLS);
  dc::detail::edit_cell(WIDGRID, cells, KIND, TOPROW + CURROW - 1, LEFTCOL + CURCOL - 1);
}
