// Cursor control inside a window: the window cursor lives in the header, the screen cursor on
// the active page. Wsetcp sets both; Wcrx and Wlfx move the screen cursor from where it
// stands and keep the header in step; Wcleol leaves the header alone.
#include <string>

#include "clipped_output.hpp"
#include "host_entry.hpp"
#include "screen.hpp"
#include "window.hpp"
#include "window_record.hpp"

namespace {

using namespace window::detail;

struct ScreenCursor {
  std::uint8_t row = 0;
  std::uint8_t column = 0;
};

// Reads the screen cursor of the given page.
ScreenCursor screen_cursor(std::uint8_t page) {
  ScreenCursor cursor;
  Vgetcur(cursor.row, cursor.column, page);
  return cursor;
}

// Screen positions are cut to their low byte before Vsetcur, so callers pass absolute screen
// coordinates: the frame corner plus the window cursor.
void place(int row, int column, std::uint8_t page) {
  const std::uint8_t r = low_byte(row);
  const std::uint8_t c = low_byte(column);
  Vsetcur(r, c, page);
}

}  // namespace

// row and column are in/out. Values above the interior size are clamped and written back to the
// caller's variables, stored as the window cursor, and the screen cursor goes to (top + row, left
// + column). Example: top 5, left 10, rows 8, cols 20, with row 12 and column 3, give row 8 and
// screen cursor (13, 13).
void Wsetcp(const std::uint16_t& wid, std::int16_t& row, std::int16_t& column) {
  const console::PublicEntry entry(console::EntryKind::Window, "Wsetcp");
  if (!entry.proceed()) return;
  const std::uint8_t page = active_page();
  const std::uint16_t id = wid;
  if (!valid_or_report(id, "  Bad Window ID in Wsetcp() !`")) return;
  const std::int16_t top = field(id, kTop);
  const std::int16_t left = field(id, kLeft);
  const std::int16_t rows = field(id, kRows);
  const std::int16_t cols = field(id, kCols);
  // Limited from above only: a row or column below 1 is taken as it is.
  if (row > rows) row = rows;
  if (column > cols) column = cols;
  set_field(id, kCursorRow, row);
  set_field(id, kCursorColumn, column);
  place(top + row, left + column, page);
}

void Wcrx(const std::uint16_t& wid) {
  const console::PublicEntry entry(console::EntryKind::Window, "Wcrx");
  if (!entry.proceed()) return;
  const std::uint8_t page = active_page();
  const std::uint16_t id = wid;
  if (!valid_or_report(id, "  Bad Window ID in Wcrx() !`")) return;
  // The screen row comes from the screen cursor, not the header. The header column becomes 1 and
  // the screen column becomes left + 1, the interior's first column.
  const ScreenCursor cursor = screen_cursor(page);
  set_field(id, kCursorColumn, 1);
  place(cursor.row, field(id, kLeft) + 1, page);
}

void Wlfx(const std::uint16_t& wid) {
  const console::PublicEntry entry(console::EntryKind::Window, "Wlfx");
  if (!entry.proceed()) return;
  const std::uint8_t page = active_page();
  const std::uint16_t id = wid;
  if (!valid_or_report(id, "  Bad Window ID in Wlfx() !`")) return;
  const ScreenCursor cursor = screen_cursor(page);
  const std::int16_t cursor_row = field(id, kCursorRow);
  const std::int16_t rows = field(id, kRows);
  // On the interior's last row the interior scrolls up one line, filled with the text attribute,
  // and neither cursor moves. Otherwise both cursors go down a row and the screen cursor keeps its
  // column.
  if (cursor_row == rows) {
    const int top = field(id, kTop);
    const int left = field(id, kLeft);
    const int cols = field(id, kCols);
    // Only the interior's cells on the screen move.
    const Rectangle interior = on_screen(interior_rectangle(top, left, rows, cols));
    // A window wholly off the screen has nothing to scroll.
    if (interior.empty()) return;
    const std::uint8_t lines = 1;
    Vscroll(lines, low_byte(field(id, kTextAttribute)), low_byte(interior.top),
            low_byte(interior.left), low_byte(interior.bottom), low_byte(interior.right));
    return;
  }
  set_field(id, kCursorRow, static_cast<std::int16_t>(cursor_row + 1));
  place(cursor.row + 1, cursor.column, page);
}

void Wcrlf(const std::uint16_t& wid) {
  const console::PublicEntry entry(console::EntryKind::Window, "Wcrlf");
  if (!entry.proceed()) return;
  if (!valid_or_report(wid, "  Bad Window ID in Wcrlf() !`")) return;
  // The carriage return runs before the line feed, and each one checks the entry and the
  // identifier again on its own.
  Wcrx(wid);
  Wlfx(wid);
}

void Wcleol(const std::uint16_t& wid) {
  const console::PublicEntry entry(console::EntryKind::Window, "Wcleol");
  if (!entry.proceed()) return;
  const std::uint8_t page = active_page();
  const std::uint16_t id = wid;
  if (!valid_or_report(id, "  Bad Window ID in Wcleol() !`")) return;
  // last is the interior's last screen column. For example, left 10 and cols 20 give 30, so a
  // cursor at column 15 gets 16 blanks, clipped to the window.
  const int last = field(id, kLeft) + field(id, kCols);
  const std::uint8_t attribute = low_byte(field(id, kTextAttribute));
  const ScreenCursor cursor = screen_cursor(page);
  // A cursor past the interior's right edge writes nothing.
  if (last >= cursor.column) {
    const std::string blanks(static_cast<std::size_t>(last - cursor.column + 1), ' ');
    put_clipped(blanks, attribute, page, cursor.row, cursor.column, clip_rectangle(id));
  }
  // put_clipped leaves the cursor after the blanks, so it is put back where the line clear began.
  place(cursor.row, cursor.column, page);
}
