#include "terminal/curses_screen.hpp"

#include <curses.h>
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <map>

#include "pc/machine.hpp"
#include "terminal/attributes.hpp"
#include "terminal/emergency_restore.hpp"
#include "terminal/glyphs.hpp"
#include "terminal/key_table.hpp"
#include "terminal/view.hpp"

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

bool locale_is_utf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

}  // namespace

struct CursesScreen::State {
  SCREEN* screen = nullptr;
  WINDOW* pad = nullptr;
  bool open = false;
  termios shell_modes{};

  // Per character code: shown as its Unicode glyph, or through the stand-in.
  std::array<bool, 256> wide{};
  // Colour pair per (curses foreground 0-15, background 0-7); 0 until first used.
  std::array<short, 16 * 8> pairs{};
  short next_pair = 1;
  // Key codes the terminal type already gives keys of the table under another number.
  std::map<int, int> code_aliases;

  // The page as last drawn into the pad, and how it was drawn.
  std::vector<std::uint16_t> shown;
  int shown_rows = 0;
  int shown_columns = 0;
  bool shown_valid = false;
  std::uint8_t shown_page = 0;
  Rendering shown_rendering = Rendering::Colours8;
  Viewport viewport;
  int cursor_visibility = -1;

  Rendering rendering_for(const pc::Machine& machine) const {
    if (!has_colors() || machine.mode() == 7) return Rendering::Monochrome;
    return COLORS >= 16 ? Rendering::Colours16 : Rendering::Colours8;
  }

  short pair_for(const CellStyle& style) {
    if (style.foreground < 0 || style.background < 0) return 0;
    // Curses's pair 0 is grey on black (no default colours are asked for), and the terminal
    // is left in it after every update: the commonest cells then need no colour change.
    if (style.foreground == COLOR_WHITE && style.background == COLOR_BLACK) return 0;
    const std::size_t key = static_cast<std::size_t>(style.foreground * 8 + style.background);
    if (pairs[key] != 0) return pairs[key];
    if (next_pair < COLOR_PAIRS && init_pair(next_pair, style.foreground, style.background) == OK) {
      pairs[key] = next_pair++;
    } else {
      // Out of pairs (a terminal with very few): the terminal's own colours.
      return 0;
    }
    return pairs[key];
  }

  void draw_cell(int row, int column, std::uint16_t cell, Rendering rendering) {
    auto code = static_cast<std::uint8_t>(cell);
    const CellStyle style = style_for(static_cast<std::uint8_t>(cell >> 8), rendering);
    if (style.invisible) code = ' ';
    attr_t attributes = A_NORMAL;
    if (style.bold) attributes |= A_BOLD;
    if (style.blink) attributes |= A_BLINK;
    if (style.reverse) attributes |= A_REVERSE;
    if (style.underline) attributes |= A_UNDERLINE;
    const short pair = pair_for(style);
    const Glyph glyph = glyph_for(code);
    if (wide[code]) {
      const wchar_t text[2] = {static_cast<wchar_t>(glyph.unicode), L'\0'};
      cchar_t character;
      setcchar(&character, text, attributes, pair, nullptr);
      mvwadd_wch(pad, row, column, &character);
    } else {
      chtype character = glyph.line_drawing
                             ? NCURSES_ACS(glyph.fallback)
                             : static_cast<chtype>(static_cast<unsigned char>(glyph.fallback));
      mvwaddch(pad, row, column, character | attributes | static_cast<chtype>(COLOR_PAIR(pair)));
    }
  }

  void set_cursor_visibility(int visibility) {
    if (visibility == cursor_visibility) return;
    curs_set(visibility);
    cursor_visibility = visibility;
  }

  void present(const pc::Machine& machine) {
    const std::uint8_t page = machine.active_page();
    const Rendering rendering = rendering_for(machine);
    if (page != shown_page || rendering != shown_rendering) shown_valid = false;
    // The page has the machine's current text mode size (80 x 25 unless a program asked
    // for another); the pad follows it.
    const int page_rows = machine.rows();
    const int page_columns = machine.columns();
    if (page_rows != shown_rows || page_columns != shown_columns) {
      wresize(pad, page_rows, page_columns);
      shown.assign(static_cast<std::size_t>(page_rows * page_columns), 0);
      shown_rows = page_rows;
      shown_columns = page_columns;
      shown_valid = false;
      werase(stdscr);
      wnoutrefresh(stdscr);
    }
    for (int row = 0; row < page_rows; ++row) {
      for (int column = 0; column < page_columns; ++column) {
        const std::uint16_t cell = machine.cell(page, row, column);
        std::uint16_t& last = shown[static_cast<std::size_t>(row * page_columns + column)];
        if (shown_valid && last == cell) continue;
        draw_cell(row, column, cell, rendering);
        last = cell;
      }
    }
    shown_valid = true;
    shown_page = page;
    shown_rendering = rendering;

    std::uint8_t row = 0;
    std::uint8_t column = 0;
    std::uint16_t shape = 0;
    machine.get_cursor(page, row, column, shape);
    viewport = viewport_for(LINES, COLS, row, column, viewport, page_rows, page_columns);
    const bool on_page = row < page_rows && column < page_columns;
    const bool in_view = row >= viewport.top && row < viewport.top + viewport.rows &&
                         column >= viewport.left && column < viewport.left + viewport.columns;
    const bool visible = cursor_shape_visible(shape) && on_page && in_view;
    // Hide before drawing and show after, so the cursor never flies across the screen.
    if (!visible) set_cursor_visibility(0);
    if (on_page) wmove(pad, row, column);
    pnoutrefresh(pad, viewport.top, viewport.left, 0, 0, viewport.rows - 1, viewport.columns - 1);
    doupdate();
    if (visible) set_cursor_visibility(1);
  }

  // After a resize: the pad keeps the page's size, everything is drawn afresh and the
  // terminal is cleared, since it may have moved or dropped what it showed.
  void resized() {
    shown_valid = false;
    werase(stdscr);
    wnoutrefresh(stdscr);
    clearok(curscr, TRUE);
  }

  // Teaches curses the key sequences the terminal type does not name, and notes the keys it
  // names under codes of its own. Needs keypad mode on, so that curses knows its key list.
  void learn_key_sequences() {
    const auto learn = [this](const char* bytes, int code) {
      if (bytes == nullptr || bytes[0] == '\0') return;
      const int known = key_defined(bytes);
      if (known == 0) {
        define_key(bytes, code);
      } else if (known > 0 && known != code && !key_pair_for_code(known)) {
        code_aliases.emplace(known, code);
      }
    };
    // Ctrl+arrows under the terminal type's own names first.
    learn(capability("kLFT5"), kCodeCtrlLeft);
    learn(capability("kRIT5"), kCodeCtrlRight);
    for (const KeySequence& sequence : common_key_sequences()) learn(sequence.bytes, sequence.code);
  }

  void choose_glyphs() {
    const bool utf8 = locale_is_utf8();
    for (int code = 0; code < 256; ++code) {
      const Glyph glyph = glyph_for(static_cast<std::uint8_t>(code));
      // A glyph the locale does not give one column stays out, so the grid cannot shift.
      wide[static_cast<std::size_t>(code)] =
          utf8 && wcwidth(static_cast<wchar_t>(glyph.unicode)) == 1;
    }
  }

  // What puts the terminal back if a signal ends the program before curses can.
  std::string emergency_bytes() const {
    std::string bytes = "\x18";  // CAN: ends any control sequence cut off by the signal
    const bool alternate = capability("rmcup") != nullptr;
    for (const char* name : {"rmacs", "sgr0", "op", "cnorm", "rmkx", "rmcup"}) {
      if (const char* value = capability(name)) bytes += without_padding(value);
    }
    if (!alternate) bytes += "\r\n";
    return bytes;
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
  state->screen = newterm(nullptr, stdout, stdin);
  if (state->screen == nullptr) {
    emergency::remove_handlers();
    const char* type = std::getenv("TERM");
    error = std::string("The terminal type '") + (type != nullptr ? type : "") +
            "' (TERM) is not known.";
    return nullptr;
  }
  set_term(state->screen);
  state->open = true;
  raw();
  noecho();
  nonl();
  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(kEscapeDelayMs);
  if (has_colors()) start_color();
  state->pad = newpad(pc::kRows, pc::kColumns);
  keypad(state->pad, TRUE);
  meta(state->pad, TRUE);
  state->learn_key_sequences();
  state->choose_glyphs();
  emergency::arm(STDIN_FILENO, state->shell_modes, STDOUT_FILENO, state->emergency_bytes());
  return std::unique_ptr<CursesScreen>(new CursesScreen(std::move(state)));
}

CursesScreen::CursesScreen(std::unique_ptr<State> state) : state_(std::move(state)) {}

CursesScreen::~CursesScreen() {
  close();
}

bool CursesScreen::has_colours() const {
  return state_->open && has_colors();
}

void CursesScreen::size(int& rows, int& columns) const {
  rows = state_->open ? LINES : 0;
  columns = state_->open ? COLS : 0;
}

bool CursesScreen::is_open() const {
  return state_->open;
}

void CursesScreen::present(const pc::Machine& machine) {
  if (state_->open) state_->present(machine);
}

std::optional<pc::KeyPair> CursesScreen::read_key(const pc::Machine& machine) {
  if (!state_->open) return std::nullopt;
  present(machine);
  for (;;) {
    wint_t key = 0;
    errno = 0;
    const int kind = wget_wch(state_->pad, &key);
    if (kind == ERR) {
      // A signal that curses did not turn into a key; anything else is the end of input.
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (kind == KEY_CODE_YES) {
      auto code = static_cast<int>(key);
      if (code == KEY_RESIZE) {
        state_->resized();
        // A program that lays itself out to the terminal hears of it and redraws itself.
        if (machine.resize_keys()) return pc::keys::Resize;
        present(machine);
        continue;
      }
      if (const auto alias = state_->code_aliases.find(code); alias != state_->code_aliases.end()) {
        code = alias->second;
      }
      if (const auto pair = key_pair_for_code(code)) return pair;
      continue;
    }
    if (const auto pair = key_pair_for_character(static_cast<char32_t>(key))) return pair;
  }
}

void CursesScreen::close() {
  if (!state_->open) return;
  state_->open = false;
  emergency::disarm();
  curs_set(1);
  endwin();
  delwin(state_->pad);
  state_->pad = nullptr;
  delscreen(state_->screen);
  state_->screen = nullptr;
  // Whatever curses left unsaid; the modes exactly as the shell had them.
  tcsetattr(STDIN_FILENO, TCSANOW, &state_->shell_modes);
  emergency::remove_handlers();
}

}  // namespace term
