/*
 * Works out each key's new view as a value: every handler takes the View by copy, changes its top
 * row, left column and highlight, and returns it with an Ending that tells the caller what to
 * repaint. navigate picks the handler by scan code, place_goto places a GoTo target, and
 * initial_view builds the first view, whose VISROWS and VISCOLS then stay fixed. Whenever the top
 * row or left column changes, the bottom row or right column is derived again from it and cut to
 * the array's size.
 */
#include "dc_navigate.hpp"

#include <algorithm>

namespace dc::detail {
namespace {

// Each stored field passes through here once its arithmetic has been done in int.
std::int16_t narrow(int value) {
  return static_cast<std::int16_t>(value);
}

// Bottom row and right column follow the top row and left column, cut to the array's size.
void derive_bottom(View& v, int nrows) {
  // Example: TOPROW 10, VISROWS 15, nrows 20 gives min(24, 20) = 20, so the last page shows fewer
  // rows.
  v.BOTROW = narrow(std::min(v.TOPROW + v.VISROWS - 1, nrows));
}
void derive_right(View& v, int ncols) {
  v.RIGHTCOL = narrow(std::min(v.LEFTCOL + v.VISCOLS - 1, ncols));
}

// Top row of the last page and left column of the last column block.
int last_top(const View& v, int nrows) {
  // Example: nrows 40, VISROWS 15 gives 26, the page showing rows 26 to 40.
  return nrows - v.VISROWS + 1;
}
int last_left(const View& v, int ncols) {
  return ncols - v.VISCOLS + 1;
}

// The highlight moves first; only at the view's top edge does the view scroll, and at array row 1
// nothing changes.
Step up(View v, int nrows) {
  if (v.CURROW - 1 >= 1) {
    v.CURROW = narrow(v.CURROW - 1);
    return {v, Ending::Move};
  }
  v.CURROW = 1;
  if (v.TOPROW - 1 >= 1) {
    v.TOPROW = narrow(v.TOPROW - 1);
    derive_bottom(v, nrows);
    return {v, Ending::Redraw};
  }
  v.TOPROW = 1;
  derive_bottom(v, nrows);
  return {v, Ending::NextKey};
}

Step down(View v, int nrows) {
  if (v.CURROW + 1 <= v.VISROWS) {
    v.CURROW = narrow(v.CURROW + 1);
    return {v, Ending::Move};
  }
  v.CURROW = v.VISROWS;
  if (v.TOPROW + 1 <= last_top(v, nrows)) {
    v.TOPROW = narrow(v.TOPROW + 1);
    derive_bottom(v, nrows);
    return {v, Ending::Redraw};
  }
  // The max with 1 keeps TOPROW valid when the array has fewer rows than the view.
  v.TOPROW = narrow(std::max(last_top(v, nrows), 1));
  derive_bottom(v, nrows);
  return {v, Ending::NextKey};
}

Step left(View v, int ncols) {
  // At the array's left edge with the highlight in the first column there is nothing to do.
  if (v.LEFTCOL == 1 && v.CURCOL == 1) return {v, Ending::NextKey};
  if (v.CURCOL - 1 >= 1) {
    v.CURCOL = narrow(v.CURCOL - 1);
    return {v, Ending::Move};
  }
  v.CURCOL = 1;
  v.LEFTCOL = narrow(std::max(v.LEFTCOL - 1, 1));
  derive_right(v, ncols);
  return {v, Ending::Redraw};
}

Step right(View v, int ncols) {
  if (v.RIGHTCOL == ncols && v.CURCOL == v.VISCOLS) return {v, Ending::NextKey};
  if (v.CURCOL + 1 <= v.VISCOLS) {
    v.CURCOL = narrow(v.CURCOL + 1);
    return {v, Ending::Move};
  }
  v.CURCOL = v.VISCOLS;
  // Example: LEFTCOL 5, VISCOLS 4, ncols 10 gives min(6, 7) = 6, so the view scrolls one column.
  v.LEFTCOL = narrow(std::max(std::min(v.LEFTCOL + 1, last_left(v, ncols)), 1));
  derive_right(v, ncols);
  return {v, Ending::Redraw};
}

Step page_up(View v, int nrows) {
  v.TOPROW = narrow(std::max(v.TOPROW - v.VISROWS, 1));
  derive_bottom(v, nrows);
  return {v, Ending::Redraw};
}

Step page_down(View v, int nrows) {
  // The highlight's place in the view is kept. Example: TOPROW 20, VISROWS 15, nrows 40 gives
  // min(35, 26) = 26.
  v.TOPROW = narrow(std::min(v.TOPROW + v.VISROWS, last_top(v, nrows)));
  derive_bottom(v, nrows);
  return {v, Ending::Redraw};
}

Step block_left(View v, int ncols) {
  v.LEFTCOL = narrow(std::max(v.LEFTCOL - v.VISCOLS, 1));
  derive_right(v, ncols);
  return {v, Ending::Redraw};
}

Step block_right(View v, int ncols) {
  v.LEFTCOL = narrow(std::min(v.LEFTCOL + v.VISCOLS, last_left(v, ncols)));
  derive_right(v, ncols);
  return {v, Ending::Redraw};
}

Step home(View v, int nrows, int ncols) {
  v.TOPROW = 1;
  v.LEFTCOL = 1;
  v.BOTROW = narrow(std::min<int>(v.VISROWS, nrows));
  v.RIGHTCOL = narrow(std::min<int>(v.VISCOLS, ncols));
  v.CURROW = 1;
  v.CURCOL = 1;
  // The highlight moves to another screen cell and the redraw writes characters only, so the old
  // cell's reverse attribute is cleared first.
  return {v, Ending::PlainThenRedraw};
}

Step end(View v, int nrows, int ncols) {
  v.LEFTCOL = narrow(std::max(last_left(v, ncols), 1));
  v.TOPROW = narrow(std::max(last_top(v, nrows), 1));
  v.BOTROW = narrow(nrows);
  v.RIGHTCOL = narrow(ncols);
  // The highlight goes to the bottom-right cell of the view, which is the array's last element.
  v.CURROW = v.VISROWS;
  v.CURCOL = v.VISCOLS;
  return {v, Ending::PlainThenRedraw};
}

}  // namespace

View initial_view(std::int16_t kind, std::int16_t nrows, std::int16_t ncols) {
  View v;
  v.TOPROW = 1;
  v.LEFTCOL = 1;
  v.BOTROW = narrow(std::min<int>(15, nrows));
  // Adding 3 or 9 gives 4 or 10 columns. Example: kind 1, 8 rows, 2 columns gives BOTROW 8,
  // RIGHTCOL 2, and so VISROWS 8, VISCOLS 2.
  v.RIGHTCOL = narrow(std::min<int>(v.LEFTCOL + (kind > 2 ? 9 : 3), ncols));
  v.CURCOL = 1;
  v.CURROW = 1;
  v.VISROWS = narrow(v.BOTROW - v.TOPROW + 1);
  v.VISCOLS = narrow(v.RIGHTCOL - v.LEFTCOL + 1);
  return v;
}

Step navigate(const View& view, std::int16_t scan, std::int16_t nrows, std::int16_t ncols) {
  switch (scan) {
    case scan::Up:
      return up(view, nrows);
    case scan::Down:
      return down(view, nrows);
    case scan::Left:
      return left(view, ncols);
    case scan::Right:
      return right(view, ncols);
    case scan::PgUp:
      return page_up(view, nrows);
    case scan::PgDn:
      return page_down(view, nrows);
    case scan::CtrlLeft:
      return block_left(view, ncols);
    case scan::CtrlRight:
      return block_right(view, ncols);
    case scan::Home:
      return home(view, nrows, ncols);
    case scan::End:
      return end(view, nrows, ncols);
    default:
      return {view, Ending::NextKey};
  }
}

Step place_goto(const View& view, std::int16_t row, std::int16_t column, std::int16_t nrows,
                std::int16_t ncols) {
  View v = view;
  const bool shown =
      v.TOPROW <= row && row <= v.BOTROW && v.LEFTCOL <= column && column <= v.RIGHTCOL;
  if (shown) {
    v.CURROW = narrow(row - v.TOPROW + 1);
    v.CURCOL = narrow(column - v.LEFTCOL + 1);
    return {v, Ending::Move};
  }
  // Rows and columns are re-based together, even when only one of them left the view.
  v.TOPROW = narrow(std::max(std::min<int>(row, last_top(v, nrows)), 1));
  derive_bottom(v, nrows);
  v.LEFTCOL = narrow(std::max(std::min<int>(column, last_left(v, ncols)), 1));
  derive_right(v, ncols);
  // Example: row 30, nrows 40, VISROWS 15 gives TOPROW min(30, 26) = 26 and CURROW 5.
  v.CURROW = narrow(row - v.TOPROW + 1);
  v.CURCOL = narrow(column - v.LEFTCOL + 1);
  return {v, Ending::PlainThenRedraw};
}

}  // namespace dc::detail
