// The terminal-independent half of presenting the emulated display: which cells changed
// since the last frame, how their attributes are drawn, what part of the page the terminal
// shows and where the cursor goes. A display adapter (curses, or a recorder in tests) only
// draws what it is told.
#pragma once

#include <cstdint>
#include <vector>

#include "terminal/attributes.hpp"
#include "terminal/view.hpp"

namespace pc {
class Machine;
}

namespace term {

// The end of a frame: the part of the page shown from the terminal's top-left corner and
// the cursor, a page position.
struct Frame {
  Viewport viewport;
  int cursor_row = 0;
  int cursor_column = 0;
  // The cursor's cell lies on the page (the display may move there even when hidden).
  bool cursor_on_page = false;
  // The cursor shows: a visible shape, on the page, inside the viewport.
  bool cursor_visible = false;
  friend bool operator==(const Frame&, const Frame&) = default;
};

class Display {
 public:
  virtual ~Display() = default;
  // The terminal's size in rows and columns.
  virtual int terminal_rows() const = 0;
  virtual int terminal_columns() const = 0;
  // Colours the terminal has: 0 (none), 8, 16 or more.
  virtual int colours() const = 0;
  // The page to show has a new size; every cell will be drawn afresh.
  virtual void set_page_size(PageSize size) = 0;
  // One page cell, with the glyph of a code page 437 character code.
  virtual void draw(int row, int column, std::uint8_t character, const CellStyle& style) = 0;
  // Shows what was drawn, within the frame's viewport, and places the cursor.
  virtual void show(const Frame& frame) = 0;
};

class Presenter {
 public:
  explicit Presenter(Palette palette = Palette::TerminalDefaults) : palette_(palette) {}

  // Draws the cells of the machine's active page that changed since the last frame (all
  // of them after a change of page, mode or size), then shows the frame. A cell the colour
  // plane colours shows those colours, as near as the terminal has them, unless the
  // terminal has none.
  void present(const pc::Machine& machine, Display& display);
  // Forgets what the terminal shows (a resize, a cleared screen): the next frame is whole.
  void invalidate() { valid_ = false; }

 private:
  Palette palette_;
  std::vector<std::uint16_t> shown_;
  // The plane's colours each cell was drawn with (0 for none): a new colour redraws it.
  std::vector<std::uint64_t> shown_colours_;
  PageSize size_;
  bool valid_ = false;
  std::uint8_t page_ = 0;
  Rendering rendering_ = Rendering::Colours8;
  Viewport viewport_;
};

}  // namespace term
