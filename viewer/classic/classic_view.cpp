// The classic layout: the viewer's four windows and screen layout, the key loop and the
// Quit confirmation.
#include "classic_view.hpp"

#include <string>
#include <string_view>

#include "cells.hpp"
#include "dc.hpp"
#include "dc_draw.hpp"
#include "dc_edit.hpp"
#include "dc_navigate.hpp"
#include "dc_prompt.hpp"
#include "numtext.hpp"
#include "screen.hpp"
#include "window.hpp"

namespace {

using dc::detail::Ending;
using dc::detail::View;

constexpr std::string_view kNoTitle = "`";
constexpr std::string_view kReverseBlank = " `";
constexpr std::string_view kQuitPrompt = "Return To Main Menu ?(Y/N): `";
constexpr std::string_view kBlankPrompt =
    "                                                `";  // 48
constexpr std::string_view kYes = "Y`";
constexpr std::string_view kNo = "N`";

struct Windows {
  std::uint16_t WIDBACK = 0;
  std::uint16_t WIDHEAD = 0;
  std::uint16_t WIDHELP = 0;
  std::uint16_t WIDGRID = 0;
};

// Every viewer window spans the screen's width, has frame and text attribute 7 and no title.
void open_window(std::uint16_t& wid, std::int16_t top, std::int16_t rows, std::int16_t style) {
  const std::int16_t attribute = 7;
  const std::int16_t left = 0;
  const std::int16_t cols = 78;
  const std::int16_t placement = 0;
  const std::int16_t brackets = 0;
  Wopen(wid, attribute, attribute, top, left, rows, cols, kNoTitle, style, placement, brackets);
}

std::string_view line_one(const char* LINEBUF) {
  return std::string_view(LINEBUF, dc::kLineLength);
}

// Start-up: the cursor hidden, the four windows with the header and help lines, and the
// reverse heading bars, painted once for the whole call.
Windows open_screen(const std::int16_t& NROWS, const std::int16_t& NCOLS, const std::int16_t& KIND,
                    std::string_view title, char* LINEBUF) {
  Vcuroff();
  Windows w;
  const std::int16_t whole_line = dc::kLineLength;
  open_window(w.WIDBACK, 0, 23, 0);

  dcblank(LINEBUF, whole_line);
  // A kind that names no array leaves the kind's four positions blank.
  Nwrite(LINEBUF, whole_line, HEADFMT(KIND), {title, NROWS, NCOLS});
  open_window(w.WIDHEAD, 0, 1, 1);
  Vputs(line_one(LINEBUF));

  // Arrows: code page 437 up, down, right, left, then right, left for Ctrl.
  dcblank(LINEBUF, whole_line);
  Nwrite(LINEBUF, whole_line, HELPFMT,
         {std::string_view("\x18"), std::string_view("\x19"), std::string_view("\x1A"),
          std::string_view("\x1B"), std::string_view("\x1A"), std::string_view("\x1B")});
  open_window(w.WIDHELP, 22, 1, 1);
  Vputs(line_one(LINEBUF));

  open_window(w.WIDGRID, 3, 17, 1);
  std::int16_t REVATTR = 0;
  const std::uint8_t TEXTATTR = 7;
  Vrevattr(TEXTATTR, REVATTR);
  const auto reverse = static_cast<std::uint8_t>(REVATTR);
  for (std::int16_t c = 1; c <= 77; ++c) {
    std::int16_t row = 1;
    std::int16_t column = c;
    Wsetcp(w.WIDGRID, row, column);
    Vputsa(reverse, kReverseBlank);
  }
  // The row-number column covers all 15 grid rows, however many the array has.
  for (std::int16_t r = 2; r <= 16; ++r) {
    for (std::int16_t c = 1; c <= 7; ++c) {
      std::int16_t row = r;
      std::int16_t column = c;
      Wsetcp(w.WIDGRID, row, column);
      Vputsa(reverse, kReverseBlank);
    }
  }
  return w;
}

// Asks "Return To Main Menu ?(Y/N): " on the prompt line. Y or y closes the windows, which
// brings the caller's screen back, and answers true; any other key answers false with the
// prompt cleared and the cursor hidden again.
bool confirm_quit(const Windows& w) {
  using dc::detail::prompt_at;
  Vcuron();
  prompt_at(w.WIDGRID, 1);
  Vputs(kQuitPrompt);
  std::int16_t scan = 0;
  std::int16_t character = 0;
  Kgetkey(scan, character);
  const bool yes = character == 'Y' || character == 'y';
  // The answer goes to the window's own cursor, still on column 1 after the prompt.
  Wprint(w.WIDGRID, yes ? kYes : kNo);
  prompt_at(w.WIDGRID, 1);
  Wprint(w.WIDGRID, kBlankPrompt);
  if (!yes) {
    Vcuroff();
    return false;
  }
  prompt_at(w.WIDGRID, 1);
  Wclose(w.WIDGRID);
  Wclose(w.WIDHELP);
  Wclose(w.WIDHEAD);
  Wclose(w.WIDBACK);
  return true;
}

std::int16_t upper_case(std::int16_t character) {
  return character >= 'a' && character <= 'z' ? static_cast<std::int16_t>(character - 32)
                                              : character;
}

// A call whose kind names no array, or whose array has no rows or no columns: the viewer
// shows its windows with an empty grid (the heading "Row/Col" alone, no cell, no status)
// and only Quit acts, so the host gets its screen back the usual way.
void run_empty(const Windows& w, char* LINEBUF) {
  std::int16_t row = 1;
  std::int16_t column = 1;
  Wsetcp(w.WIDGRID, row, column);
  const std::int16_t seven = 7;
  const std::int16_t one = 1;
  Nwrite(LINEBUF, seven, RCFMT);
  Nwrite(LINEBUF + 7, one, TERMFMT);
  Vputs(line_one(LINEBUF));
  for (;;) {
    std::int16_t KEYSCAN = 0;
    std::int16_t KEYCHAR = 0;
    Kgetkey(KEYSCAN, KEYCHAR);
    if (upper_case(KEYCHAR) == 'Q' && confirm_quit(w)) return;
  }
}

// A message on the prompt line (a source's failure, a read-only matrix), kept there until
// the next key.
void show_message(const Windows& w, const std::string& message) {
  using dc::detail::prompt_at;
  prompt_at(w.WIDGRID, 1);
  Wcleol(w.WIDGRID);
  prompt_at(w.WIDGRID, 1);
  Wprint(w.WIDGRID, std::string(" ") + message.substr(0, 76) + "`");
}

void clear_message(const Windows& w) {
  dc::detail::prompt_at(w.WIDGRID, 1);
  Wcleol(w.WIDGRID);
}

}  // namespace

namespace dc::detail {

void run_classic(const engine::Matrix* matrix, std::int16_t KIND, std::int16_t NROWS,
                 std::int16_t NCOLS, std::string_view title) {
  char LINEBUF[dc::kLines * dc::kLineLength] = {};
  const Windows w = open_screen(NROWS, NCOLS, KIND, title, LINEBUF);
  if (matrix == nullptr) {
    run_empty(w, LINEBUF);
    return;
  }

  engine::detail::Cells cells(*matrix);
  const Grid grid{cells, KIND, matrix->first_row_label - 1, matrix->first_col_label - 1};
  std::string message;
  View v = initial_view(KIND, NROWS, NCOLS);
  const auto status = [&] {
    show_status(v.TOPROW + v.CURROW - 1 + grid.row_shift, v.LEFTCOL + v.CURCOL - 1 + grid.col_shift,
                w.WIDHEAD);
  };
  const auto redraw = [&] {
    status();
    if (!cells.refresh(v.TOPROW, v.LEFTCOL, v.BOTROW - v.TOPROW + 1, v.RIGHTCOL - v.LEFTCOL + 1))
      message = cells.failure();
    draw_grid(grid, v, w.WIDGRID, LINEBUF);
  };
  redraw();
  for (;;) {
    if (!message.empty()) show_message(w, message);
    const bool message_shown = !message.empty();
    message.clear();
    // Handlers that end with the next key leave CURROW and CURCOL alone, so PREVROW and
    // PREVCOL always name the cell that is highlighted while the key is read.
    const std::int16_t PREVROW = v.CURROW;
    const std::int16_t PREVCOL = v.CURCOL;
    std::int16_t KEYSCAN = 0;
    std::int16_t KEYCHAR = 0;
    Kgetkey(KEYSCAN, KEYCHAR);
    KEYCHAR = upper_case(KEYCHAR);
    if (message_shown) clear_message(w);

    // The character code decides first: some scan codes equal letters (PgDn 81 is Q).
    Step step{v, Ending::NextKey};
    if (KEYCHAR == 'Q') {
      if (confirm_quit(w)) return;
    } else if (KEYCHAR == 'G') {
      std::int16_t GOROW = 0;
      std::int16_t GOCOL = 0;
      std::int16_t GOCANCEL = 0;
      if (grid.row_shift == 0 && grid.col_shift == 0) {
        dcgoto(w.WIDGRID, GOROW, GOCOL, GOCANCEL, NROWS, NCOLS);
        if (GOCANCEL == 0) step = place_goto(v, GOROW, GOCOL, NROWS, NCOLS);
      } else {
        // GoTo takes labels: the limits are the last labels, the target their index.
        const auto last_row = static_cast<std::int16_t>(NROWS + grid.row_shift);
        const auto last_col = static_cast<std::int16_t>(NCOLS + grid.col_shift);
        dcgoto(w.WIDGRID, GOROW, GOCOL, GOCANCEL, last_row, last_col);
        const auto row =
            static_cast<std::int16_t>(std::max<std::int64_t>(GOROW - grid.row_shift, 1));
        const auto col =
            static_cast<std::int16_t>(std::max<std::int64_t>(GOCOL - grid.col_shift, 1));
        if (GOCANCEL == 0) step = place_goto(v, row, col, NROWS, NCOLS);
      }
    } else if (KEYCHAR == 'E') {
      if (matrix->read_only) {
        message = "Read-only: nothing is stored";
      } else {
        message =
            edit_cell(w.WIDGRID, cells, KIND, v.TOPROW + v.CURROW - 1, v.LEFTCOL + v.CURCOL - 1);
        step.ending = Ending::Move;  // the same cell, rewritten with its current value
      }
    } else if (KEYCHAR == 0) {
      step = navigate(v, KEYSCAN, NROWS, NCOLS);
    }

    switch (step.ending) {
      case Ending::PlainThenRedraw:
        // The redraw writes characters only: the old highlight must go first.
        plain_cell(grid, v, w.WIDGRID);
        v = step.view;
        redraw();
        break;
      case Ending::Redraw:
        v = step.view;
        redraw();
        break;
      case Ending::Move:
        v = step.view;
        status();
        move_highlight(grid, v, w.WIDGRID, PREVROW, PREVCOL);
        break;
      case Ending::NextKey:
        v = step.view;
        break;
    }
  }
}

}  // namespace dc::detail
