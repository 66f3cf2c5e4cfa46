// Text output at the window cursor, broken into lines at blanks.
//
// A line has a first character and a limit: the first line starts at the text's first
// character with limit cols - 1; a continuation line starts with the blank on which the line
// before was broken (written once more, at column 1) with limit cols. A line is broken at the
// last blank before the first character (or the terminator) whose column passes the limit.
// A first line without such a blank is moved whole to a fresh line once. Text that still
// cannot be broken at a blank (a word longer than the line, a very narrow window) is broken
// at the line's limit instead, so every character is written exactly once and printing always
// ends. Characters whose cells lie outside the window's clipped rectangle are not written.
#include <cstddef>

#include "clipped_output.hpp"
#include "host_entry.hpp"
#include "pc/text.hpp"
#include "screen.hpp"
#include "window.hpp"
#include "window_record.hpp"

namespace {

using namespace window::detail;

struct Line {
  std::size_t first;  // index of the line's first character
  int column;         // window column of that character
  int limit;          // the last window column the line may use
  bool continuation;  // begins with the blank the line before was broken on
};

// The first character (or the terminator, at index size) whose column passes the limit;
// npos when the rest of the text fits.
std::size_t break_point(std::string_view text, const Line& line) {
  const std::ptrdiff_t room = line.limit - line.column + 1;  // characters that fit
  const auto rest = static_cast<std::ptrdiff_t>(text.size() - line.first);
  if (rest + 1 <= room) return std::string_view::npos;
  return line.first + static_cast<std::size_t>(room > 0 ? room : 0);
}

// The last blank before the break point that the line can be broken on; a continuation line
// cannot be broken on the blank it begins with.
std::size_t breaking_blank(std::string_view text, const Line& line, std::size_t point) {
  const std::size_t lowest = line.continuation ? line.first + 1 : line.first;
  for (std::size_t k = point; k > lowest;) {
    --k;
    if (text[k] == ' ') return k;
  }
  return std::string_view::npos;
}

}  // namespace

void Wprint(const std::uint16_t& wid, std::string_view text) {
  const console::PublicEntry entry(console::EntryKind::Window, "Wprint");
  if (!entry.proceed()) return;
  const std::uint8_t page = active_page();
  const std::uint16_t id = wid;
  if (!valid_or_report(id, "  Bad Window ID in Wprint() !`")) return;
  const int top = field(id, kTop);
  const int left = field(id, kLeft);
  const int cols = field(id, kCols);
  const std::uint8_t attribute = low_byte(field(id, kTextAttribute));
  // Without an interior column no character has a place.
  if (cols < 1) return;
  const std::string_view shown = pc::shown(text);
  const Rectangle clip = clip_rectangle(id);

  // The line's screen position, kept wider than the BIOS's 8-bit cursor so that a cursor
  // outside the screen cannot wrap round into it.
  int row = 0;
  int column = 0;
  const auto start_first_line = [&]() {
    const int cursor_column = field(id, kCursorColumn);
    row = top + field(id, kCursorRow);
    column = left + cursor_column;
    const std::uint8_t r = low_byte(row);
    const std::uint8_t c = low_byte(column);
    Vsetcur(r, c, page);
    return Line{0, cursor_column, cols - 1, false};
  };
  // After Wcrlf: column 1 of the row the header's cursor now names.
  const auto start_continuation = [&](std::size_t first) {
    row = top + field(id, kCursorRow);
    column = left + 1;
    return Line{first, 1, cols, true};
  };
  // The rest of the text fits: written at the cursor, which becomes the window cursor.
  const auto finish = [&](std::size_t first) {
    column = put_clipped(shown.substr(first), attribute, page, row, column, clip);
    set_field(id, kCursorRow, static_cast<std::int16_t>(row - top));
    set_field(id, kCursorColumn, static_cast<std::int16_t>(column - left));
  };

  Line line = start_first_line();
  bool moved_to_fresh_line = false;
  for (;;) {
    const std::size_t point = break_point(shown, line);
    if (point == std::string_view::npos) return finish(line.first);
    const std::size_t blank = breaking_blank(shown, line, point);
    if (blank != std::string_view::npos) {
      put_clipped(shown.substr(line.first, blank - line.first + 1), attribute, page, row, column,
                  clip);
      Wcrlf(id);
      line = start_continuation(blank);
    } else if (!line.continuation && !moved_to_fresh_line) {
      Wcrlf(id);
      moved_to_fresh_line = true;
      line = start_first_line();
    } else if (line.first == shown.size()) {
      // Only the terminator is left, and it has been given a fresh line already.
      return finish(line.first);
    } else {
      // No blank to break on: break the word at the limit, at least one character a line.
      const std::size_t count = point > line.first ? point - line.first : 1;
      put_clipped(shown.substr(line.first, count), attribute, page, row, column, clip);
      Wcrlf(id);
      line = start_continuation(line.first + count);
    }
  }
}
