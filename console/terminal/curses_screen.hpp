// The curses side of the frontend: starts and ends ncursesw on the process's terminal, shows
// a page of the emulated display, and reads keys as PC key pairs. All curses I/O lives here.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "pc/keys.hpp"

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
  // The terminal's size now (0 x 0 once closed).
  void size(int& rows, int& columns) const;

  // Shows the active page of the machine, its cursor and cursor shape. Only cells that
  // changed since the last call are drawn, and curses sends only what differs on screen.
  void present(const pc::Machine& machine);

  // Presents the machine, then waits for a key the key table knows; a resize repaints and
  // waits on, or gives keys::Resize to a machine that asks for resize keys. Nothing when the input
  // has ended (terminal closed, end of file).
  std::optional<pc::KeyPair> read_key(const pc::Machine& machine);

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
