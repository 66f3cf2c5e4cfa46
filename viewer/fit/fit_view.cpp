// The fit layout: the machine takes a text mode of the terminal's size, the grid takes the
// whole screen, and the views opened over it take the keys while they are there.
#include "fit_view.hpp"

#include <cstdint>
#include <vector>

#include "grid_view.hpp"
#include "overview_screen.hpp"
#include "pc/machine.hpp"
#include "screen.hpp"
#include "screen_view.hpp"

namespace fit {
namespace {

// What was on the screen before the viewer: the mode's size, page 0 and the cursor.
struct CallerScreen {
  int columns = 80;
  int rows = 25;
  std::vector<std::uint16_t> cells;
  std::uint8_t cursor_row = 0;
  std::uint8_t cursor_column = 0;

  static CallerScreen save(const pc::Machine& m) {
    CallerScreen s;
    s.columns = m.columns();
    s.rows = m.rows();
    for (int r = 0; r < s.rows; ++r)
      for (int c = 0; c < s.columns; ++c) s.cells.push_back(m.cell(0, r, c));
    std::uint16_t shape = 0;
    m.get_cursor(0, s.cursor_row, s.cursor_column, shape);
    return s;
  }

  void restore(pc::Machine& m) const {
    m.set_text_mode(columns, rows);
    const std::uint16_t segment = m.page_segment(0);
    std::size_t k = 0;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c, ++k)
        m.set_word(segment, static_cast<std::uint16_t>((r * columns + c) * 2), cells[k]);
    m.set_cursor(0, cursor_row, cursor_column);
  }
};

}  // namespace

void run_fit(const engine::Matrix& matrix, std::string_view quit_question,
             engine::NumberFormat format, bool start_in_overview,
             const engine::Matrix* compare_with, Tolerance tolerance) {
  pc::Machine& machine = pc::Machine::current();
  const CallerScreen caller = CallerScreen::save(machine);
  const bool resize_keys = machine.resize_keys();
  machine.set_resize_keys(true);
  Vcuroff();
  GridView grid(matrix, quit_question, format);
  if (compare_with != nullptr) grid.compare_with(*compare_with, tolerance);
  run_views(grid, start_in_overview ? std::make_unique<OverviewScreen>(grid) : nullptr);
  // As the classic viewer leaves it: the cursor shown, where the caller had it.
  machine.colour_plane().clear();
  Vcuron();
  grid.close_windows();
  if (caller.columns != machine.columns() || caller.rows != machine.rows()) caller.restore(machine);
  machine.set_resize_keys(resize_keys);
}

}  // namespace fit
