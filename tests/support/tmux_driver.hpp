// Runs a program in a private tmux server for end-to-end tests: sends keys, reads the
// screen (text, attributes, cursor) once it has settled, signals the program and reads its
// exit status. Every session has its own server socket (`tmux -S SOCKET -f /dev/null`), a
// fixed window size, TERM set to a tmux terminal type this machine knows, and LANG/LC_ALL
// set to C.UTF-8, so tests do not depend on the user's tmux or locale.
//
//   e2e::TmuxSession session({"/path/to/program", "arg"});      // 80 x 25 by default
//   ASSERT_TRUE(session.wait_for_text("Menu"));                 // polls, with a timeout
//   session.send_keys({"Down", "C-Left", "Escape", "F10"});     // tmux key names
//   session.type("12.5");                                       // literal characters
//   std::string row = session.wait_for_row(3, [](const std::string& r) { ... });
//   e2e::Cursor c = session.cursor();                           // column, row, shown
//   auto cells = session.styled_screen();                       // glyph and attributes per cell
//   std::optional<int> status = session.wait_for_exit();        // 0-255, 128 + signal
//
// The program runs under `sh`: before it starts the shell prints kShellMarker on the normal
// screen; afterwards it prints "EXIT:<status>" and records the status and `stty -a`, so a
// test can see that the program left the terminal as it found it. Key names are tmux's
// (Enter, Escape, BSpace, Tab, Up, PPage, NPage, Home, End, IC, DC, F1, C-Left, C-q, ...).
// Timeouts are generous (sanitizer builds are slow); every wait polls and returns as soon
// as the condition holds.
#pragma once

#include <chrono>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

using namespace std::chrono_literals;

inline constexpr std::chrono::milliseconds kDefaultTimeout = 10s;
// What the shell prints on the normal screen before it starts the program.
inline constexpr std::string_view kShellMarker = "e2e: shell screen";

struct SessionOptions {
  int width = 80;
  int height = 25;
  // TERM inside the session; empty: tmux-256color, or screen-256color without it.
  std::string term;
  // LANG and LC_ALL inside the session.
  std::string locale = "C.UTF-8";
  // Standard input from this file instead of the terminal.
  std::string input_from;
  // The program starts with SIGHUP ignored (as under nohup).
  bool ignore_hangup = false;
  // Extra environment for the program, "NAME=value" each.
  std::vector<std::string> environment;
};

struct Cursor {
  int column = 0;
  int row = 0;
  bool shown = false;
  friend bool operator==(const Cursor&, const Cursor&) = default;
};

// A direct (24-bit) colour in a StyledCell: this bit with 0xRRGGBB.
inline constexpr int kDirectColour = 1 << 24;

// One screen cell as tmux holds it. Colours are terminal colour numbers (0-7 normal,
// 8-15 bright, higher from the 256-colour palette, kDirectColour | 0xRRGGBB for a 24-bit
// one), -1 for the terminal's default.
struct StyledCell {
  std::string glyph;  // UTF-8
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool underline = false;
  bool blink = false;
  bool reverse = false;
};

// Whether a process is alive (and not merely a zombie nobody has reaped).
bool process_running(int pid);

// Whether this machine has a terminfo entry of that name.
bool terminal_type_known(const std::string& name);

// The first terminal type of tmux-256color and screen-256color that this machine knows.
std::string default_terminal_type();

class TmuxSession {
 public:
  // Starts the program (argv[0] is its path) in a new private tmux server.
  explicit TmuxSession(const std::vector<std::string>& argv, SessionOptions options = {});
  // Kills the server and, if it still runs, the program.
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Keys by tmux name, each sent as its own key press, in order.
  void send_keys(std::initializer_list<std::string_view> keys);
  void send_key(std::string_view key);
  // Characters sent literally, one key press each.
  void type(std::string_view text);

  // The screen as `height` lines of text, trailing blanks removed.
  std::vector<std::string> lines() const;
  std::string screen() const;  // lines joined with newlines
  std::string row(int row) const;
  // The screen cell by cell, with attributes.
  std::vector<std::vector<StyledCell>> styled_screen() const;
  Cursor cursor() const;
  // A tmux format of the pane, e.g. "#{alternate_on}".
  std::string pane_format(std::string_view format) const;

  // Poll until the condition holds; false after the timeout.
  bool wait_until(const std::function<bool()>& condition,
                  std::chrono::milliseconds timeout = kDefaultTimeout) const;
  bool wait_for_text(std::string_view text,
                     std::chrono::milliseconds timeout = kDefaultTimeout) const;
  // The row once it satisfies the condition, or its last text after the timeout.
  std::string wait_for_row(int row, const std::function<bool(const std::string&)>& condition,
                           std::chrono::milliseconds timeout = kDefaultTimeout) const;
  // Waits until the screen and cursor stay the same for `quiet`; returns the screen.
  std::string settle(std::chrono::milliseconds quiet = 150ms,
                     std::chrono::milliseconds timeout = kDefaultTimeout) const;

  // The program's process id (once it has started), and a signal to it.
  int program_pid(std::chrono::milliseconds timeout = kDefaultTimeout) const;
  void signal_program(int signal_number) const;
  // The exit status as the shell saw it (128 + n for signal n), once the program ended.
  std::optional<int> wait_for_exit(std::chrono::milliseconds timeout = kDefaultTimeout) const;
  // `stty -a` of the terminal right after the program ended.
  std::string terminal_modes_after_exit() const;

  // Resizes the window (and the program's terminal).
  void resize(int width, int height);
  // Closes the pane: the program's terminal goes away under it.
  void close_pane();

  // Runs a tmux command on this session's server; returns its standard output.
  std::string tmux(const std::vector<std::string>& arguments) const;

 private:
  std::string directory_;
  std::string socket_;
  int width_;
  int height_;
  mutable int pid_ = -1;
};

}  // namespace e2e
