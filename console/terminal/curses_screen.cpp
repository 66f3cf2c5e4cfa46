#include "terminal/curses_screen.hpp"

#include <curses.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "pc/machine.hpp"
#include "terminal/curses_display.hpp"
#include "terminal/direct_colour.hpp"
#include "terminal/emergency_restore.hpp"
#include "terminal/lean_attributes.hpp"
#include "terminal/presenter.hpp"

namespace term {

namespace {

// Without ESCDELAY in the environment, a bare Esc is told from the start of a key's escape
// sequence after this many milliseconds (curses waits a full second by default).
constexpr int kEscapeDelayMs = 25;

// A terminfo string capability, or nothing when the terminal type lacks it.
const char* capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return nullptr;
  return value;
}

// A capability as the bytes a terminal takes, without terminfo's padding marks ($<5>).
std::string without_padding(const char* value) {
  std::string out;
  for (const char* p = value; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

// What puts the terminal back if a signal ends the program before curses can.
std::string emergency_bytes() {
  std::string bytes = "\x18";  // CAN: ends any control sequence cut off by the signal
  const bool alternate = capability("rmcup") != nullptr;
  for (const char* name : {"rmacs", "sgr0", "op", "cnorm", "rmkx", "rmcup"}) {
    if (const char* value = capability(name)) bytes += without_padding(value);
  }
  if (!alternate) bytes += "\r\n";
  return bytes;
}

}  // namespace

struct CursesScreen::State {
  SCREEN* screen = nullptr;
  WINDOW* pad = nullptr;
  bool open = false;
  termios shell_modes{};
  // Curses installs handlers of its own for these; the program gets its own back on close.
  struct sigaction suspend_action {};
  struct sigaction resize_action {};
  Palette palette = Palette::TerminalDefaults;
  Presenter presenter;
  std::optional<CursesDisplay> display;
  std::optional<CursesInput> input;

  void restore_signals() const {
    sigaction(SIGTSTP, &suspend_action, nullptr);
    sigaction(SIGWINCH, &resize_action, nullptr);
  }

  // After a resize: everything is drawn afresh and the terminal is cleared, since it may
  // have moved or dropped what it showed.
  void resized() {
    presenter.invalidate();
    werase(stdscr);
    wnoutrefresh(stdscr);
    clearok(curscr, TRUE);
  }
};

std::unique_ptr<CursesScreen> CursesScreen::open(std::string& error) {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    error = "Standard input and output must be a terminal.";
    return nullptr;
  }
  auto state = std::make_unique<State>();
  if (tcgetattr(STDIN_FILENO, &state->shell_modes) != 0) {
    error = "The terminal's modes cannot be read.";
    return nullptr;
  }
  // Ours before curses starts, so curses leaves SIGINT and SIGTERM to us.
  emergency::install_handlers();
  std::fflush(stdout);
  sigaction(SIGTSTP, nullptr, &state->suspend_action);
  sigaction(SIGWINCH, nullptr, &state->resize_action);
  // 24-bit colour when COLORTERM says so, whatever TERM's own entry counts.
  const std::optional<terminfo::DirectColourEntry> direct = terminfo::direct_colour_entry();
  {
    const terminfo::ScopedTerminfo scoped(direct);
    state->screen = newterm(direct ? direct->name.c_str() : nullptr, stdout, stdin);
  }
  if (state->screen == nullptr && direct) state->screen = newterm(nullptr, stdout, stdin);
  if (state->screen == nullptr) {
    state->restore_signals();
    emergency::remove_handlers();
    const char* type = std::getenv("TERM");
    error = std::string("The terminal type '") + (type != nullptr ? type : "") +
            "' (TERM) is not known.";
    return nullptr;
  }
  set_term(state->screen);
  state->open = true;
  // Before the attribute changes are trimmed: the emergency reset is the full one.
  const std::string emergency = emergency_bytes();
  raw();
  noecho();
  nonl();
  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(kEscapeDelayMs);
  state->palette = palette_from_environment();
  if (has_colors()) {
    start_color();
    // Pair 0 becomes the terminal's own colours; without them it stays grey on black.
    if (state->palette == Palette::TerminalDefaults && use_default_colors() != OK) {
      state->palette = Palette::Pc;
    }
  }
  state->presenter = Presenter(state->palette);
  state->pad = newpad(pc::kRows, pc::kColumns);
  keypad(state->pad, TRUE);
  meta(state->pad, TRUE);
  state->display.emplace(state->pad, state->palette);
  if (!state->display->uses_line_drawing()) drop_charset_switch_from_attribute_changes();
  state->input.emplace(state->pad);
  emergency::arm(STDIN_FILENO, state->shell_modes, STDOUT_FILENO, emergency);
  return std::unique_ptr<CursesScreen>(new CursesScreen(std::move(state)));
}

CursesScreen::CursesScreen(std::unique_ptr<State> state) : state_(std::move(state)) {}

CursesScreen::~CursesScreen() {
  close();
}

bool CursesScreen::has_colours() const {
  return state_->open && has_colors();
}

int CursesScreen::colours() const {
  return has_colours() ? COLORS : 0;
}

void CursesScreen::size(int& rows, int& columns) const {
  rows = state_->open ? LINES : 0;
  columns = state_->open ? COLS : 0;
}

bool CursesScreen::is_open() const {
  return state_->open;
}

void CursesScreen::present(const pc::Machine& machine) {
  if (state_->open) state_->presenter.present(machine, *state_->display);
}

void CursesScreen::send_raw(const std::string& bytes) {
  if (!state_->open) return;
  std::fflush(stdout);
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}

Input CursesScreen::read_input() {
  if (!state_->open) return Input{Input::Kind::Ended, {}};
  const Input input = state_->input->read();
  if (input.kind == Input::Kind::Resized) state_->resized();
  return input;
}

std::optional<Input> CursesScreen::poll_input() {
  if (!state_->open) return std::nullopt;
  const std::optional<Input> input = state_->input->poll();
  if (input && input->kind == Input::Kind::Resized) state_->resized();
  return input;
}

void CursesScreen::close() {
  if (!state_->open) return;
  state_->open = false;
  emergency::disarm();
  curs_set(1);
  endwin();
  state_->input.reset();
  state_->display.reset();
  delwin(state_->pad);
  state_->pad = nullptr;
  delscreen(state_->screen);
  state_->screen = nullptr;
  // Whatever curses left unsaid; the modes exactly as the shell had them.
  tcsetattr(STDIN_FILENO, TCSANOW, &state_->shell_modes);
  state_->restore_signals();
  emergency::remove_handlers();
}

}  // namespace term
