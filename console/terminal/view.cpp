#include "terminal/view.hpp"

#include <algorithm>

#include "pc/machine.hpp"

namespace term {

bool cursor_shape_visible(std::uint16_t shape) {
  const int start = (shape >> 8) & 0x3F;
  const int end = shape & 0x1F;
  if ((start & 0x20) != 0) return false;
  return start <= end;
}

namespace {
// One axis: a window of `visible` cells over `total`, holding `cursor` when it can.
int origin_for(int total, int visible, int cursor, int previous) {
  if (visible >= total) return 0;
  int origin = std::clamp(previous, 0, total - visible);
  const int target = std::clamp(cursor, 0, total - 1);
  if (target < origin) origin = target;
  if (target >= origin + visible) origin = target - visible + 1;
  return origin;
}
}  // namespace

Viewport viewport_for(int terminal_rows, int terminal_columns, int cursor_row, int cursor_column,
                      const Viewport& previous) {
  return viewport_for(terminal_rows, terminal_columns, cursor_row, cursor_column, previous,
                      pc::kRows, pc::kColumns);
}

Viewport viewport_for(int terminal_rows, int terminal_columns, int cursor_row, int cursor_column,
                      const Viewport& previous, int page_rows, int page_columns) {
  Viewport view;
  view.rows = std::clamp(terminal_rows, 1, page_rows);
  view.columns = std::clamp(terminal_columns, 1, page_columns);
  view.top = origin_for(page_rows, view.rows, cursor_row, previous.top);
  view.left = origin_for(page_columns, view.columns, cursor_column, previous.left);
  return view;
}

}  // namespace term
