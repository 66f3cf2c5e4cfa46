#include "terminal/curses_display.hpp"

#include <langinfo.h>

#include <cstring>
#include <cwchar>

#include "terminal/glyphs.hpp"

namespace term {

namespace {
bool locale_is_utf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}
}  // namespace

CursesDisplay::CursesDisplay(WINDOW* pad, Palette palette)
    : pad_(pad), grey_on_black_is_pair0_(palette == Palette::Pc) {
  const bool utf8 = locale_is_utf8();
  for (int code = 0; code < 256; ++code) {
    const Glyph glyph = glyph_for(static_cast<std::uint8_t>(code));
    // A glyph the locale does not give one column stays out, so the grid cannot shift.
    wide_[static_cast<std::size_t>(code)] =
        utf8 && wcwidth(static_cast<wchar_t>(glyph.unicode)) == 1;
    if (!wide_[static_cast<std::size_t>(code)] && glyph.line_drawing) uses_line_drawing_ = true;
  }
}

bool CursesDisplay::uses_line_drawing() const {
  return uses_line_drawing_;
}

int CursesDisplay::terminal_rows() const {
  return LINES;
}
int CursesDisplay::terminal_columns() const {
  return COLS;
}
int CursesDisplay::colours() const {
  return has_colors() ? COLORS : 0;
}

void CursesDisplay::set_page_size(PageSize size) {
  if (getmaxy(pad_) != size.rows || getmaxx(pad_) != size.columns) {
    wresize(pad_, size.rows, size.columns);
  }
}

int CursesDisplay::pair_for(const CellStyle& style) {
  if (style.foreground < 0 || style.background < 0) return 0;
  if (style.foreground > 15 || style.background > 7) {
    const int pair = alloc_pair(style.foreground, style.background);
    return pair > 0 ? pair : 0;
  }
  // Grey on black stays in pair 0 where that is what pair 0 is: the terminal is left in it
  // after every update, so the commonest cells need no colour change.
  if (grey_on_black_is_pair0_ && style.foreground == COLOR_WHITE &&
      style.background == COLOR_BLACK) {
    return 0;
  }
  const std::size_t key = static_cast<std::size_t>(style.foreground * 8 + style.background);
  if (pairs_[key] != 0) return pairs_[key];
  if (next_pair_ < COLOR_PAIRS && init_pair(next_pair_, static_cast<short>(style.foreground),
                                            static_cast<short>(style.background)) == OK) {
    pairs_[key] = next_pair_++;
  } else {
    // Out of pairs (a terminal with very few): the terminal's own colours.
    return 0;
  }
  return pairs_[key];
}

void CursesDisplay::draw(int row, int column, std::uint8_t character, const CellStyle& style) {
  std::uint8_t code = style.invisible ? std::uint8_t{' '} : character;
  attr_t attributes = A_NORMAL;
  if (style.bold) attributes |= A_BOLD;
  if (style.blink) attributes |= A_BLINK;
  if (style.reverse) attributes |= A_REVERSE;
  if (style.underline) attributes |= A_UNDERLINE;
  int pair = pair_for(style);
  const Glyph glyph = glyph_for(code);
  if (wide_[code]) {
    const wchar_t text[2] = {static_cast<wchar_t>(glyph.unicode), L'\0'};
    cchar_t cell;
    // The pair goes through the extended argument: plane colours take pairs beyond 32767.
    setcchar(&cell, text, attributes, 0, &pair);
    mvwadd_wch(pad_, row, column, &cell);
  } else {
    chtype cell = glyph.line_drawing
                      ? NCURSES_ACS(glyph.fallback)
                      : static_cast<chtype>(static_cast<unsigned char>(glyph.fallback));
    if (pair <= 255) {
      mvwaddch(pad_, row, column, cell | attributes | static_cast<chtype>(COLOR_PAIR(pair)));
    } else {
      // A pair a character's bits cannot hold comes from the window's rendition.
      wattr_set(pad_, attributes, 0, &pair);
      mvwaddch(pad_, row, column, cell);
      int plain = 0;
      wattr_set(pad_, A_NORMAL, 0, &plain);
    }
  }
}

void CursesDisplay::set_cursor_visibility(int visibility) {
  if (visibility == cursor_visibility_) return;
  curs_set(visibility);
  cursor_visibility_ = visibility;
}

void CursesDisplay::show(const Frame& frame) {
  // Hide before drawing and show after, so the cursor never flies across the screen.
  if (!frame.cursor_visible) set_cursor_visibility(0);
  if (frame.cursor_on_page) wmove(pad_, frame.cursor_row, frame.cursor_column);
  const Viewport& view = frame.viewport;
  pnoutrefresh(pad_, view.top, view.left, 0, 0, view.rows - 1, view.columns - 1);
  doupdate();
  if (frame.cursor_visible) set_cursor_visibility(1);
}

}  // namespace term
