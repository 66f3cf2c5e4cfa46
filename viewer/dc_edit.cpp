// The Edit dialog: one value typed on the prompt line, stored into the highlighted element
// of the host's array when the input field accepts it.
#include "dc.hpp"
#include "dc_cell.hpp"
#include "dc_prompt.hpp"
#include "screen.hpp"
#include "window.hpp"

void dcedit(const std::uint16_t& WIDGRID, float* MATR4, double* MATR8, std::int16_t* MATI2,
            std::int32_t* MATI4, const std::int16_t& KIND, const std::int16_t& NROWS,
            const std::int16_t& /*NCOLS*/, const std::int16_t& TOPROW, const std::int16_t& LEFTCOL,
            const std::int16_t& CURROW, const std::int16_t& CURCOL) {
  using dc::detail::prompt_at;
  Vcuron();
  const std::int64_t index =
      dc::detail::element_index(TOPROW + CURROW - 1, LEFTCOL + CURCOL - 1, NROWS);

  prompt_at(WIDGRID, dc::detail::kCancelColumn);
  Wprint(WIDGRID, "<Esc-Cancel>`");
  prompt_at(WIDGRID, 1);
  Wprint(WIDGRID, " Enter Cell Value: `");

  std::int16_t EDSTAT = 0;
  switch (KIND) {
    case 1: {
      const float value = WgetR4(WIDGRID, EDSTAT);
      if (EDSTAT == 0) MATR4[index] = value;
      break;
    }
    case 2: {
      const double value = WGETR8(WIDGRID, EDSTAT);
      if (EDSTAT == 0) MATR8[index] = value;
      break;
    }
    case 3: {
      const std::int16_t value = WgetI2(WIDGRID, EDSTAT);
      if (EDSTAT == 0) MATI2[index] = value;
      break;
    }
    case 4: {
      const std::int32_t value = Wgeti4(WIDGRID, EDSTAT);
      if (EDSTAT == 0) MATI4[index] = value;
      break;
    }
    default:
      break;  // no array of this kind: nothing is read or stored
  }

  prompt_at(WIDGRID, 1);
  Wcleol(WIDGRID);
  Vcuroff();
}
