/*
 * Moves the fit grid's view, its scroll offsets and the cursor within the window, for the arrow,
 * paging, Home and End keys and for GoTo. Each move returns the new view with an Ending: Move when
 * only the cursor moved, Redraw when the window scrolled, and NextKey when nothing changed.
 * last_top and last_left bound the scroll offsets, and view_showing rebuilds a view for a new
 * window size while keeping a chosen cell in sight.
 */
#include "fit_navigate.hpp"

#include <algorithm>

#include "dc_navigate.hpp"

namespace fit {
namespace {

namespace scan = dc::detail::scan;

// The top that puts the last row on the window's last line, never below 1, e.g. 100 rows in a
// 15-row window gives 86.
std::int64_t last_top(const View& v, std::int64_t nrows) {
  return std::max<std::int64_t>(nrows - v.rows + 1, 1);
}
std::int64_t last_left(const View& v, std::int64_t ncols) {
  return std::max<std::int64_t>(ncols - v.cols + 1, 1);
}

// The arrow keys move the cursor inside the window first, and scroll by one only at its edge.
Step up(View v) {
  if (v.row > 1) {
    --v.row;
    return {v, Ending::Move};
  }
  if (v.top > 1) {
    --v.top;
    return {v, Ending::Redraw};
  }
  return {v, Ending::NextKey};
}

Step down(View v, std::int64_t nrows) {
  if (v.row < v.rows) {
    ++v.row;
    return {v, Ending::Move};
  }
  if (v.top < last_top(v, nrows)) {
    ++v.top;
    return {v, Ending::Redraw};
  }
  return {v, Ending::NextKey};
}

Step left(View v) {
  if (v.col > 1) {
    --v.col;
    return {v, Ending::Move};
  }
  if (v.left > 1) {
    --v.left;
    return {v, Ending::Redraw};
  }
  return {v, Ending::NextKey};
}

Step right(View v, std::int64_t ncols) {
  if (v.col < v.cols) {
    ++v.col;
    return {v, Ending::Move};
  }
  if (v.left < last_left(v, ncols)) {
    ++v.left;
    return {v, Ending::Redraw};
  }
  return {v, Ending::NextKey};
}

// Paging at an end leaves the view unchanged, which comes back as NextKey so nothing is redrawn.
Step moved(const View& before, const View& after) {
  return {after, after == before ? Ending::NextKey : Ending::Redraw};
}

}  // namespace

View view_showing(const View& old, std::int64_t row, std::int64_t col, std::int64_t rows,
                  std::int64_t cols, std::int64_t nrows, std::int64_t ncols) {
  View v;
  // The window shrinks to the matrix, e.g. 15 rows on a 10-row matrix gives 10.
  v.rows = std::clamp<std::int64_t>(rows, 1, nrows);
  v.cols = std::clamp<std::int64_t>(cols, 1, ncols);
  // The top stays as close to the old top as lets the row stay visible, e.g. old top 1, row 40 and
  // 15 rows give top 26.
  v.top = std::clamp(old.top, row - v.rows + 1, row);
  v.top = std::clamp<std::int64_t>(v.top, 1, last_top(v, nrows));
  v.left = std::clamp(old.left, col - v.cols + 1, col);
  v.left = std::clamp<std::int64_t>(v.left, 1, last_left(v, ncols));
  v.row = row - v.top + 1;
  v.col = col - v.left + 1;
  return v;
}

Step navigate(const View& view, int code, std::int64_t nrows, std::int64_t ncols) {
  View v = view;
  switch (code) {
    case scan::Up:
      return up(v);
    case scan::Down:
      return down(v, nrows);
    case scan::Left:
      return left(v);
    case scan::Right:
      return right(v, ncols);
    case scan::PgUp:
      // PgUp and PgDn scroll by a whole window but keep the cursor's line in the window.
      v.top = std::max<std::int64_t>(v.top - v.rows, 1);
      return moved(view, v);
    case scan::PgDn:
      v.top = std::min(v.top + v.rows, last_top(v, nrows));
      return moved(view, v);
    case scan::CtrlLeft:
      v.left = std::max<std::int64_t>(v.left - v.cols, 1);
      return moved(view, v);
    case scan::CtrlRight:
      v.left = std::min(v.left + v.cols, last_left(v, ncols));
      return moved(view, v);
    case scan::Home:
      v.top = 1;
      v.left = 1;
      v.row = 1;
      v.col = 1;
      return moved(view, v);
    case scan::End:
      v.top = last_top(v, nrows);
      v.left = last_left(v, ncols);
      v.row = v.rows;
      v.col = v.cols;
      return moved(view, v);
    default:
      return {view, Ending::NextKey};
  }
}

Step place_goto(const View& view, std::int64_t row, std::int64_t col, std::int64_t nrows,
                std::int64_t ncols) {
  View v = view;
  // A target already in the window moves only the cursor.
  if (v.top <= row && row <= v.bottom() && v.left <= col && col <= v.right()) {
    v.row = row - v.top + 1;
    v.col = col - v.left + 1;
    return {v, Ending::Move};
  }
  // Otherwise the target goes to the top-left as far as the last offsets allow, e.g. row 95 of 100
  // in 15 rows gives top 86 and cursor row 10.
  v.top = std::clamp<std::int64_t>(row, 1, last_top(v, nrows));
  v.left = std::clamp<std::int64_t>(col, 1, last_left(v, ncols));
  v.row = row - v.top + 1;
  v.col = col - v.left + 1;
  return {v, Ending::Redraw};
}

}  // namespace fit
