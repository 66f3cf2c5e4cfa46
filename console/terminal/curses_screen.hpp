// The curses session of the frontend: starts and ends ncursesw on the process's terminal and
// joins the presenter to the curses display and input adapters. All curses I/O lives in
// this folder's curses_* files.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "terminal/curses_input.hpp"

namespace pc {
class Machine;
}

namespace term {

class CursesScreen {
 public:
  // Starts curses on standard input and output; on failure (not a terminal, unknown TERM)
  // returns nothing and says why in `error`. Catches the ending signals from here on.
  static std::unique_ptr<CursesScreen> open(std::string& error);
  ~CursesScreen();
  CursesScreen(const CursesScreen&) = delete;
  CursesScreen& operator=(const CursesScreen&) = delete;

  bool has_colours() const;
  // Colours the terminal shows: 0 without colours, else curses's count (2^24 for direct
  // colour).
  int colours() const;
  // The terminal's size now (0 x 0 once closed).
  void size(int& rows, int& columns) const;

  // Shows the active page of the machine, its cursor and cursor shape. Only cells that
  // changed since the last call are drawn, and curses sends only what differs on screen.
  void present(const pc::Machine& machine);
  // Writes bytes straight to the terminal after what curses sent (a clipboard sequence).
  void send_raw(const std::string& bytes);

  // Waits for a key the key table knows, a resize or the end of input. Draws nothing: after
  // a resize the terminal is cleared and the next present draws the whole page.
  Input read_input();
  // As read_input, but answers at once: nothing when no input is there yet.
  std::optional<Input> poll_input();

  // Gives the terminal back as it was: the shell's screen, its modes, the cursor. Curses is
  // ended for good; later calls do nothing.
  void close();
  bool is_open() const;

 private:
  struct State;
  explicit CursesScreen(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace term
