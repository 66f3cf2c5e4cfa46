/*
 * Runs the overview over the whole screen as a view stacked above the grid. It is built on the
 * grid's matrix and settings and starts at the grid's current cell. Before each key its picture is
 * refined until a key waits, and a key that ends the overview closes this view.
 */
#include "overview_screen.hpp"

#include "fit_layout.hpp"
#include "grid_view.hpp"
#include "pc/machine.hpp"

namespace fit {

// The grid counts its current row and column from 1 and the overview from 0, hence the minus one.
OverviewScreen::OverviewScreen(GridView& grid)
    : grid_(grid),
      view_(grid.matrix(), pc::Machine::current(), grid.overview_settings(),
            grid.view().current_row() - 1, grid.view().current_col() - 1) {}

void OverviewScreen::draw() {
  pc::Machine::current().colour_plane().clear();
  view_.draw();
}

void OverviewScreen::before_key() {
  // The picture grows until a key waits; the keyboard is looked at between slices.
  pc::Machine& machine = pc::Machine::current();
  view_.refine([&machine] { return machine.key_waiting(); });
}

ViewStep OverviewScreen::handle_key(pc::KeyPair key) {
  if (key == pc::keys::Resize) {
    pc::Machine& machine = pc::Machine::current();
    if (machine.terminal_rows() > 0 && machine.terminal_columns() > 0) {
      int columns = 0;
      int rows = 0;
      // A resize to a known terminal size picks a text mode that fits it before the overview
      // redraws.
      mode_for_terminal(machine.terminal_columns(), machine.terminal_rows(), columns, rows);
      machine.set_text_mode(columns, rows);
    }
    view_.draw();
    return ViewStep::stay();
  }
  const std::optional<overview::OverviewExit> exit = view_.handle_key(key);
  if (!exit) return ViewStep::stay();
  view_.leave();
  // The overview's 0-based place goes back to the grid as a 1-based one.
  if (exit->to_element) grid_.highlight(exit->row + 1, exit->col + 1);
  return ViewStep::close();
}

}  // namespace fit
