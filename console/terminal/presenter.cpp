/*
 * Draws the machine's active page onto a Display, cell by cell, sending only cells whose word or
 * colour-plane colours differ from the copy kept in shown_ and shown_colours_. A change of page
 * size reallocates both copies and tells the display; a change of size, page or rendering clears
 * valid_ so the whole page is redrawn once. After the cells, present works out the viewport that
 * follows the cursor and hands the display a Frame.
 */
#include "terminal/presenter.hpp"

#include <optional>

#include "pc/machine.hpp"
#include "terminal/rgb_colours.hpp"

namespace term {

namespace {
Rendering rendering_for(const pc::Machine& machine, const Display& display) {
  // Mode 7 is drawn in monochrome even on a colour terminal.
  if (display.colours() == 0 || machine.mode() == 7) return Rendering::Monochrome;
  return display.colours() >= 16 ? Rendering::Colours16 : Rendering::Colours8;
}

// The plane's colours packed with a mark, so that "none" (0) differs from black on black.
std::uint64_t packed(const pc::CellColours& colours) {
  // Bit 48 marks a coloured cell: black on black packs to 1 << 48, not 0, so it still differs from
  // an uncoloured cell.
  return (std::uint64_t{1} << 48) | (std::uint64_t{colours.foreground} << 24) | colours.background;
}
}  // namespace

void Presenter::present(const pc::Machine& machine, Display& display) {
  const std::uint8_t page = machine.active_page();
  const Rendering rendering = rendering_for(machine, display);
  const PageSize size = page_size(machine);
  // An empty shown_ also catches the first call, when size_ may equal the new size.
  if (size != size_ || shown_.empty()) {
    size_ = size;
    shown_.assign(static_cast<std::size_t>(size.rows) * static_cast<std::size_t>(size.columns), 0);
    shown_colours_.assign(shown_.size(), 0);
    display.set_page_size(size);
    valid_ = false;
  }
  // The copies stay, but valid_ false makes every cell draw on this pass.
  if (page != page_ || rendering != rendering_) valid_ = false;

  const pc::ColourPlane& plane = machine.colour_plane();
  std::size_t index = 0;
  for (int row = 0; row < size_.rows; ++row) {
    for (int column = 0; column < size_.columns; ++column, ++index) {
      const std::uint16_t cell = machine.cell(page, row, column);
      std::optional<pc::CellColours> colours;
      // The plane is not consulted for monochrome, so its colours never reach a terminal without
      // colours.
      if (rendering != Rendering::Monochrome && !plane.empty())
        colours = plane.at(row, column, size_.columns, cell);
      const std::uint64_t colour_key = colours ? packed(*colours) : 0;
      if (valid_ && shown_[index] == cell && shown_colours_[index] == colour_key) continue;
      shown_[index] = cell;
      shown_colours_[index] = colour_key;
      // The high byte of the cell word is its attribute, the low byte its character code.
      CellStyle style = style_for(static_cast<std::uint8_t>(cell >> 8), rendering, palette_);
      if (colours) {
        style.foreground = colour_number(colours->foreground, display.colours());
        style.background = colour_number(colours->background, display.colours());
        // Attribute effects are cleared so they cannot alter the plane's colours.
        style.bold = style.blink = style.reverse = false;
      }
      display.draw(row, column, static_cast<std::uint8_t>(cell), style);
    }
  }
  // Only after a whole pass do the copies match the terminal again.
  valid_ = true;
  page_ = page;
  rendering_ = rendering;

  std::uint8_t row = 0;
  std::uint8_t column = 0;
  std::uint16_t shape = 0;
  machine.get_cursor(page, row, column, shape);
  // Starting from the previous viewport keeps the view still until the cursor leaves it.
  viewport_ = viewport_for(display.terminal_rows(), display.terminal_columns(), row, column,
                           viewport_, size_);
  Frame frame;
  frame.viewport = viewport_;
  frame.cursor_row = row;
  frame.cursor_column = column;
  frame.cursor_on_page = row < size_.rows && column < size_.columns;
  const bool in_view = row >= viewport_.top && row < viewport_.top + viewport_.rows &&
                       column >= viewport_.left && column < viewport_.left + viewport_.columns;
  frame.cursor_visible = cursor_shape_visible(shape) && frame.cursor_on_page && in_view;
  display.show(frame);
}

}  // namespace term
