/*
 * Reads the page size from the BIOS data area, decides whether a cursor shape is visible, and
 * places a viewport over the page so that it holds the cursor.
 */
#include "terminal/view.hpp"

#include <algorithm>

#include "pc/machine.hpp"

namespace term {

bool cursor_shape_visible(std::uint16_t shape) {
  // Start line in bits 8 to 13, end line in bits 0 to 4; for example, 0x0607 is visible, while
  // 0x2000 (bit 13) and start after end are hidden.
  const int start = (shape >> 8) & 0x3F;
  const int end = shape & 0x1F;
  if ((start & 0x20) != 0) return false;
  return start <= end;
}

PageSize page_size(const pc::Machine& machine) {
  constexpr std::uint16_t kBiosData = 0x40;
  PageSize size;
  const int columns = machine.word(kBiosData, 0x4A);
  const int last_row = machine.byte(pc::Machine::linear(kBiosData, 0x84));
  // A zero leaves PageSize's own value.
  if (columns > 0) size.columns = columns;
  // The BIOS stores the last row's index, so 24 gives 25 rows.
  if (last_row > 0) size.rows = last_row + 1;
  return size;
}

namespace {
// One axis: a window of `visible` cells over `total`, holding `cursor` when it can.
int origin_for(int total, int visible, int cursor, int previous) {
  if (visible >= total) return 0;
  int origin = std::clamp(previous, 0, total - visible);
  const int target = std::clamp(cursor, 0, total - 1);
  // With 25 rows, 10 visible and origin 0, a cursor on row 14 moves the origin to 5.
  if (target < origin) origin = target;
  if (target >= origin + visible) origin = target - visible + 1;
  return origin;
}
}  // namespace

Viewport viewport_for(int terminal_rows, int terminal_columns, int cursor_row, int cursor_column,
                      const Viewport& previous, PageSize page) {
  Viewport view;
  view.rows = std::clamp(terminal_rows, 1, page.rows);
  view.columns = std::clamp(terminal_columns, 1, page.columns);
  view.top = origin_for(page.rows, view.rows, cursor_row, previous.top);
  view.left = origin_for(page.columns, view.columns, cursor_column, previous.left);
  return view;
}

}  // namespace term
