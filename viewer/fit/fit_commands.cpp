// The grid's command table. A new key is one entry here; its handler is a lambda that calls
// the grid (or opens a view over it).
#include "fit_commands.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "edit_prompt.hpp"
#include "find_commands.hpp"
#include "go_to_prompt.hpp"
#include "grid_view.hpp"
#include "help_view.hpp"
#include "overview_screen.hpp"
#include "quit_prompt.hpp"
#include "statistics_view.hpp"

namespace fit {
namespace {

using pc::keys::function_key;
// The character Ctrl+Z delivers; the undo entry matches it as a typed character, like a letter,
// not by its scan code.
constexpr char kCtrlZ = 0x1A;

// Shared handler for the arrow, page, Ctrl+Left/Right and Home/End entries. Their presses carry no
// character, so `answers` takes them only when the key has none, and `grid.move` tells them apart
// by the scan code alone.
ViewStep move(GridView& grid, pc::KeyPair key) {
  grid.move(key.scan);
  return ViewStep::stay();
}

// Letters are listed as capitals because `command_for` folds the key before matching: a lowercase
// `typed` entry would never be reached. The scan runs front to back and the first entry that
// answers wins, so a key given to two entries only ever runs the earlier one.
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
    {"G",
     "go to",
     "go to a row and column",
     "",
     "",
     {typed('G')},
     [](GridView& grid, pc::KeyPair) {
       return ViewStep::open(std::make_unique<GoToPrompt>(grid));
     }},
    {"E",
     "edit",
     "edit the highlighted cell",
     "",
     "",
     {typed('E')},
     [](GridView& grid, pc::KeyPair) {
       // A grid that cannot be edited gets no prompt; it is repainted and the view stays as it
       // was.
       if (grid.editable()) return ViewStep::open(std::make_unique<EditPrompt>(grid));
       grid.repaint();
       return ViewStep::stay();
     }},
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
    {"O",
     "overview",
     "the whole matrix as a picture",
     "",
     "the overview: the whole matrix as a picture, each character cell two bins (half blocks) "
     "coloured by the bin's aggregate (A cycles max |x|, mean, min, max, NaN present, non-zero "
     "present; C the scale: linear, log |x|, symmetric), with a legend; density characters on "
     "a terminal without colours. Arrows move the box, + and - zoom in to it and back out, "
     "Home and End go to the first and last bin, Enter returns to the grid at the element "
     "under the box, O or Esc to where the grid was. A large block source is sampled first "
     "(\"sampled\" in the header) and refined while no key is pressed",
     {typed('O')},
     [](GridView& grid, pc::KeyPair) {
       return ViewStep::open(std::make_unique<OverviewScreen>(grid));
     }},
    {"H",
     "heat colours",
     "colour the cells by value",
     "",
     "heat colours: each shown cell's background by its value on the overview's scale (the "
     "whole matrix's range once the overview read all of it, else the shown cells'), the text "
     "in black or white to stay readable; H again turns them off",
     {typed('H')},
     [](GridView& grid, pc::KeyPair) {
       grid.toggle_heat();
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
       // `folded` changes only letters, so 'f' reaches `change_format` as 'F' while '<' and '>'
       // pass through unchanged.
       grid.change_format(folded(key).character);
       return ViewStep::stay();
     }},
    {"/",
     "find",
     "find a number, nan, inf, > x, abs > x...",
     "",
     "asks what to find: a number (equal as the grid shows it; `=x` exactly), `nan`, `inf`, "
     "`-inf`, `> x`, `>= x`, `< x`, `<= x`, `!= x`, `abs > x`, `nonzero`; Enter goes to the "
     "first match from the highlighted cell along the row, then the next rows, wrapping at the "
     "end (`wrapped`); `Not found` leaves the highlight where it is. A long search shows its "
     "progress on the prompt line and Esc stops it",
     {typed('/')},
     [](GridView& grid, pc::KeyPair) {
       find_prompt(grid);
       return ViewStep::stay();
     }},
    {"n N",
     "find again",
     "next or previous match",
     "",
     "",
     {typed('N')},
     [](GridView& grid, pc::KeyPair key) {
       // Only 'N' is listed because folding lets 'n' match it too. The test reads the key as the
       // handler got it, so n and N come out different here only when the caller passes the key
       // unfolded.
       find_again(grid, key.character == 'N');
       return ViewStep::stay();
     }},
    {"M m A",
     "extremes",
     "largest, smallest, largest |x| (NaN ignored)",
     "",
     "",
     {typed('M'), typed('A')},
     [](GridView& grid, pc::KeyPair key) {
       // As with n and N, 'm' reaches this entry through folding of 'M'. Smallest is chosen only
       // when the key arrives here still lowercase; 'A' or any other character gives the largest
       // |x|.
       go_to_extreme(grid, key.character == 'M'   ? Extreme::Largest
                           : key.character == 'm' ? Extreme::Smallest
                                                  : Extreme::LargestAbs);
       return ViewStep::stay();
     }},
    {"] [",
     "differences",
     "next or previous difference (compare mode)",
     "",
     "when comparing (`matview A B`): the next or previous element that differs from B, in "
     "reading order, wrapping at the end (`wrapped`); `No differences` leaves the highlight "
     "where it is. Each differing element shows a diamond before it and in its own colour; the "
     "header adds B's value and A-B for the highlighted one",
     {typed(']'), typed('[')},
     [](GridView& grid, pc::KeyPair key) {
       // Neither bracket is a letter, so folding leaves them alone; '[' steps backwards and ']'
       // forwards.
       go_to_difference(grid, key.character == '[');
       return ViewStep::stay();
     }},
    {"S",
     "statistics",
     "statistics: column, row, matrix",
     "",
     "a window with the highlighted column's, row's and whole matrix's count, NaN, +inf and "
     "-inf, zeros, min and max with their places, sum, mean, standard deviation and L2 norm "
     "(compensated sums, Welford's deviation); when comparing, also the differences' count, "
     "max |A-B| and max relative difference with their places; Esc stops a long one",
     {typed('S')},
     [](GridView& grid, pc::KeyPair) -> ViewStep {
       const engine::Matrix& m = grid.matrix();
       // The view counts rows and columns from 1, the rectangles from 0; the titles add the
       // matrix's first label. For example, current column 3 with first label 1 gives col 2, the
       // title "Column 3" and a one-column rectangle spanning every row.
       const std::int64_t row = grid.view().current_row() - 1;
       const std::int64_t col = grid.view().current_col() - 1;
       std::vector<StatisticsColumn> columns;
       const struct {
         std::string title;
         Rect rect;
       } scopes[] = {
           {"Column " + std::to_string(m.first_col_label + col), {0, col, m.rows, 1}},
           {"Row " + std::to_string(m.first_row_label + row), {row, 0, 1, m.cols}},
           {"Matrix", {0, 0, m.rows, m.cols}},
       };
       // A marked block is measured first, so its figures make the leftmost column of the window.
       if (const std::optional<Rect> block = grid.marked_block()) {
         const auto figures = watched_statistics(grid, *block, "Measuring");
         // An empty result (for instance a long measurement stopped with Esc) ends the command
         // with no window; figures already gathered are dropped.
         if (!figures) return ViewStep::stay();
         columns.push_back({"Block", *figures});
       }
       for (const auto& scope : scopes) {
         const auto figures = watched_statistics(grid, scope.rect, "Measuring");
         if (!figures) return ViewStep::stay();
         columns.push_back({scope.title, *figures});
       }
       // The screen width less 16 characters is shared among the columns, never below 12 each. At
       // 80 characters with a block (4 columns) each gets 16; at 40 characters it would be 6, so
       // 12 is used.
       const int width =
           std::max(12, (grid.screen_width() - 16) / static_cast<int>(columns.size()));
       std::vector<std::string> lines =
           statistics_lines(columns, m.first_row_label, m.first_col_label, width);
       // The difference lines exist only in compare mode and come after the statistics lines.
       if (grid.compared() != nullptr) {
         const auto differences = watched_differences(grid);
         if (!differences) return ViewStep::stay();
         for (std::string& line : difference_lines(*differences, grid.tolerance(),
                                                   m.first_row_label, m.first_col_label))
           lines.push_back(std::move(line));
       }
       // The window gets the finished lines and the screen size; nothing here reads the grid after
       // this point.
       return ViewStep::open(std::make_unique<StatisticsView>(std::move(lines), grid.screen_width(),
                                                              grid.screen_height()));
     }},
    {"v Esc",
     "mark",
     "mark a block; v again ends it; Esc clears",
     "",
     "marks the highlighted cell as one corner of a block; moving then shows the block, v "
     "again fixes its other corner, Esc clears it. y, Y and S then take the block",
     {typed('V'), typed('\x1B')},
     [](GridView& grid, pc::KeyPair key) {
       // Esc clears the block whatever state the mark is in; v, folded to 'V', either starts a
       // block or fixes its other corner.
       if (key.character == 0x1B) {
         grid.clear_mark();
       } else {
         grid.toggle_mark();
       }
       return ViewStep::stay();
     }},
    {"y Y",
     "copy",
     "copy the cell or block; Y to a file",
     "",
     "y puts the highlighted cell, or the marked block as tab-separated text, on the "
     "terminal's clipboard (OSC 52) and says how many cells; Y writes the cell or block to a "
     "file you name: CSV, or .npy when the name ends so",
     {typed('Y')},
     [](GridView& grid, pc::KeyPair key) {
       // The capital alone writes to a file. Like n and N, this test sees the difference only when
       // the key reaches the handler unfolded.
       grid.copy_out(key.character == 'Y');
       return ViewStep::stay();
     }},
    {"Q",
     "quit",
     "quit",
     "",
     "",
     {typed('Q')},
     [](GridView& grid, pc::KeyPair) {
       return ViewStep::open(std::make_unique<QuitPrompt>(grid));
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

// A press with a character matches on the character alone. A press with only a scan code matches a
// key that has no character and the same scan. An unused {0, 0} slot has neither, so it never
// matches.
bool answers(const CommandKey& press, pc::KeyPair key) {
  if (press.character != 0) return key.character == press.character;
  return press.scan != 0 && key.character == 0 && key.scan == press.scan;
}

}  // namespace

// A view over the static table, in the same order, so the help texts list commands as the table
// holds them.
std::span<const Command> grid_commands() {
  return kCommands;
}

// Folding a local copy means the handlers receive the key as the caller had it. The pointer
// returned refers into the static table; it is null when no entry answers.
const Command* command_for(pc::KeyPair key) {
  key = folded(key);
  for (const Command& command : kCommands)
    for (const CommandKey& press : command.presses)
      if (answers(press, key)) return &command;
  return nullptr;
}

}  // namespace fit
