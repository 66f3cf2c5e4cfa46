// The grid's command table. A new key is one entry here; its handler is a lambda that calls
// the grid (or opens a view over it).
#include "fit_commands.hpp"

#include <memory>

#include "grid_view.hpp"
#include "help_view.hpp"

namespace fit {
namespace {

using pc::keys::function_key;
constexpr char kCtrlZ = 0x1A;

ViewStep move(GridView& grid, pc::KeyPair key) {
  grid.move(key.scan);
  return ViewStep::stay();
}

// The screen is laid out again after a dialog on the prompt line.
template <void (GridView::*Dialog)()>
ViewStep dialog(GridView& grid, pc::KeyPair) {
  (grid.*Dialog)();
  grid.repaint();
  return ViewStep::stay();
}

constexpr Command kCommands[] = {
    {"Arrows",
     "move",
     "one cell",
     "",
     "",
     {pressed(pc::keys::Up), pressed(pc::keys::Down), pressed(pc::keys::Left),
      pressed(pc::keys::Right)},
     move},
    {"PgUp PgDn",
     "page",
     "one page up or down",
     "",
     "",
     {pressed(pc::keys::PgUp), pressed(pc::keys::PgDn)},
     move},
    {"Ctrl+Left/Right",
     "page sideways",
     "one page left or right",
     "",
     "",
     {pressed(pc::keys::CtrlLeft), pressed(pc::keys::CtrlRight)},
     move},
    {"Home End",
     "ends",
     "first or last cell",
     "",
     "",
     {pressed(pc::keys::Home), pressed(pc::keys::End)},
     move},
    {"G", "go to", "go to a row and column", "", "", {typed('G')}, dialog<&GridView::go_to>},
    {"E", "edit", "edit the highlighted cell", "", "", {typed('E')}, dialog<&GridView::edit>},
    {"U Ctrl+Z",
     "undo",
     "undo the last Edit",
     "U Undo",
     "undoes the last accepted Edit: the old value goes back into the array, file or program, "
     "the highlight moves to the cell and the prompt line says what was undone (`Undone: R 3 C "
     "2 back to 1.5`); again and again back to the first Edit since the matrix was opened "
     "(`Nothing to undo` then). A symmetric Matrix Market file gets both mirror cells back; an "
     "undo whose write fails says why and can be tried again",
     {typed('U'), typed(kCtrlZ)},
     [](GridView& grid, pc::KeyPair) {
       grid.undo();
       return ViewStep::stay();
     }},
    {"R",
     "read again",
     "read the visible cells again",
     "",
     "reads the visible cells again (new values that another program wrote into the file)",
     {typed('R')},
     [](GridView& grid, pc::KeyPair) {
       grid.read_again();
       return ViewStep::stay();
     }},
    {"F < >",
     "format",
     "number format; fewer, more digits",
     "F Format",
     "F: the next number format: auto, classic, scientific, fixed, shortest, then auto again; "
     "the header names it (`auto 8`, `classic`, `sci 6`, `fixed 6`, `shortest`) and it holds "
     "until the viewer quits. < and >: fewer or more digits: significant digits in auto (1 to "
     "17), digits after the point in scientific (0 to 16) and fixed (0 to 17)",
     {typed('F'), typed('<'), typed('>')},
     [](GridView& grid, pc::KeyPair key) {
       grid.change_format(key.character);
       return ViewStep::stay();
     }},
    {"Q",
     "quit",
     "quit",
     "",
     "",
     {typed('Q')},
     [](GridView& grid, pc::KeyPair) {
       if (grid.confirm_quit()) return ViewStep::quit();
       grid.repaint();
       return ViewStep::stay();
     }},
    {"F1 ?",
     "help",
     "this help",
     "F1/? Help",
     "a window listing the keys; any key closes it",
     {pressed(function_key(1)), typed('?')},
     [](GridView& grid, pc::KeyPair) {
       return ViewStep::open(std::make_unique<HelpView>(grid.screen_width(), grid.screen_height()));
     }},
};

bool answers(const CommandKey& press, pc::KeyPair key) {
  if (press.character != 0) return key.character == press.character;
  return press.scan != 0 && key.character == 0 && key.scan == press.scan;
}

}  // namespace

std::span<const Command> grid_commands() {
  return kCommands;
}

const Command* command_for(pc::KeyPair key) {
  key = folded(key);
  for (const Command& command : kCommands)
    for (const CommandKey& press : command.presses)
      if (answers(press, key)) return &command;
  return nullptr;
}

}  // namespace fit
