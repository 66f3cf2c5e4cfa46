// The GoTo dialog: asks row and column on the prompt line until the pair lies within the
// array or an input field ends it with Esc or a rejected entry.
#include "dc.hpp"
#include "dc_prompt.hpp"
#include "screen.hpp"
#include "window.hpp"

void dcgoto(const std::uint16_t& WIDGRID, std::int16_t& GOROW, std::int16_t& GOCOL,
            std::int16_t& GOCANCEL, const std::int16_t& NROWS, const std::int16_t& NCOLS) {
  using dc::detail::prompt_at;
  Vcuron();
  for (;;) {
    prompt_at(WIDGRID, dc::detail::kCancelColumn);
    Wprint(WIDGRID, "<Esc-Cancel>`");
    prompt_at(WIDGRID, 1);
    Wprint(WIDGRID, " Go To Row: `");
    GOROW = WgetI2(WIDGRID, GOCANCEL);
    if (GOCANCEL != 0) break;
    // An empty or zero row counts as row 1, shown where the cursor stands.
    if (GOROW < 1) {
      GOROW = 1;
      Wprint(WIDGRID, "1`");
    }
    Wprint(WIDGRID, " Col: `");
    GOCOL = WgetI2(WIDGRID, GOCANCEL);
    if (GOCANCEL != 0) break;
    if (GOCOL < 1) {
      GOCOL = 1;
      Wprint(WIDGRID, "1`");
    }
    if (GOROW <= NROWS && GOCOL <= NCOLS) break;
    prompt_at(WIDGRID, 1);
    Wprint(WIDGRID, "Invalid Row/Col, Press A Key To Continue...`");
    std::int16_t scan = 0;
    std::int16_t character = 0;
    Kgetkey(scan, character);
    prompt_at(WIDGRID, 1);
    Wcleol(WIDGRID);
  }
  prompt_at(WIDGRID, 1);
  Wcleol(WIDGRID);
  Vcuroff();
}
