// The curses display adapter: draws page cells into a pad with code page 437 glyphs and
// colour pairs, and shows the pad's viewport with the cursor. Knows nothing of the machine.
#pragma once

#include <curses.h>

#include <array>

#include "terminal/presenter.hpp"

namespace term {

class CursesDisplay final : public Display {
 public:
  // Over a pad of the page's size. With the default palette the terminal's own colours
  // are curses's pair 0; with the PC palette pair 0 is grey on black.
  CursesDisplay(WINDOW* pad, Palette palette);

  // Whether some character is drawn with the terminal's line-drawing set (a locale that is
  // not UTF-8, or a glyph it does not give one column).
  bool uses_line_drawing() const;

  int terminal_rows() const override;
  int terminal_columns() const override;
  int colours() const override;
  void set_page_size(PageSize size) override;
  void draw(int row, int column, std::uint8_t character, const CellStyle& style) override;
  void show(const Frame& frame) override;

 private:
  int pair_for(const CellStyle& style);
  void set_cursor_visibility(int visibility);

  WINDOW* pad_;
  bool grey_on_black_is_pair0_;
  // Per character code: shown as its Unicode glyph, or through the stand-in.
  std::array<bool, 256> wide_{};
  bool uses_line_drawing_ = false;
  // Colour pair per (curses foreground 0-15, background 0-7); 0 until first used. Other
  // colours (the colour plane's) take pairs curses recycles, least recently used first.
  std::array<short, 16 * 8> pairs_{};
  short next_pair_ = 1;
  int cursor_visibility_ = -1;
};

}  // namespace term
