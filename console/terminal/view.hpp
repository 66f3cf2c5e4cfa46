// What part of the text page a terminal shows, and whether the cursor shows.
// Pure functions: no curses state is touched here.
#pragma once

#include <cstdint>

namespace pc {
class Machine;
}

namespace term {

// Rows and columns of a text page.
struct PageSize {
  int rows = 25;
  int columns = 80;
  friend bool operator==(const PageSize&, const PageSize&) = default;
};

// The page size of the machine's current text mode, as the BIOS data area keeps it: the
// columns at 40:4Ah and the rows less one at 40:84h (25 rows where that byte is not kept).
PageSize page_size(const pc::Machine& machine);

// A cursor shape shows unless its start line has bit 5 set (the shape 2000h) or it starts
// below the line where it ends.
bool cursor_shape_visible(std::uint16_t shape);

// The window of the page on the terminal: page rows [top, top + rows) and columns
// [left, left + columns), shown from the terminal's top-left corner.
struct Viewport {
  int top = 0;
  int left = 0;
  int rows = 25;
  int columns = 80;
  friend bool operator==(const Viewport&, const Viewport&) = default;
};

// The viewport for a terminal of the given size. A terminal too small for the page shows
// the part that holds the cursor's cell, moving no further than needed from the previous
// viewport, so the view does not jump while the cursor stays in sight.
Viewport viewport_for(int terminal_rows, int terminal_columns, int cursor_row, int cursor_column,
                      const Viewport& previous, PageSize page = {});

}  // namespace term
