// The terminal frontend seen from outside: the probe runs in tmux, and the tests read what
// the terminal shows and what the probe received.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tmux_driver.hpp"

namespace {

using e2e::Cursor;
using e2e::SessionOptions;
using e2e::StyledCell;
using e2e::TmuxSession;

constexpr int kKeyRow = 20;

class ProbeTest : public ::testing::Test {
 protected:
  TmuxSession& start(SessionOptions options = {}) {
    session_ = std::make_unique<TmuxSession>(std::vector<std::string>{TERMINAL_PROBE}, options);
    return *session_;
  }
  // Starts the probe and waits until it shows its screen.
  TmuxSession& start_ready(SessionOptions options = {}) {
    TmuxSession& session = start(std::move(options));
    EXPECT_TRUE(session.wait_for_text("LAST ROW")) << session.screen();
    return session;
  }

  // Sends one key (by tmux name, or literally) and returns the probe's key line for it.
  std::string press(const std::string& key, bool literal = false) {
    ++keys_sent_;
    if (literal) {
      session_->type(key);
    } else {
      session_->send_key(key);
    }
    const std::string count = "#" + std::to_string(keys_sent_);
    return session_->wait_for_row(kKeyRow,
                                  [&](const std::string& row) { return row.ends_with(count); });
  }
  // Presses the key and expects the probe to report the pair (scan and character code).
  // False when it did not.
  bool expect_pair(const std::string& key, const std::string& pair, bool literal = false) {
    const std::string line = press(key, literal);
    const std::string expected = "KEY " + pair + " #" + std::to_string(keys_sent_);
    EXPECT_EQ(line, expected) << "key " << key;
    return line == expected;
  }

  std::unique_ptr<TmuxSession> session_;
  int keys_sent_ = 0;
};

std::string cells_text(const std::vector<StyledCell>& row, int first, int count) {
  std::string text;
  for (int i = first; i < first + count && i < static_cast<int>(row.size()); ++i) {
    text += row[static_cast<std::size_t>(i)].glyph;
  }
  return text;
}

// The words of `stty -a`: "icanon" when canonical input is on, "-icanon" when off.
std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string word; in >> word;) {
    while (!word.empty() && word.back() == ';') word.pop_back();
    out.push_back(word);
  }
  return out;
}

bool has_word(const std::vector<std::string>& list, const std::string& word) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

TEST_F(ProbeTest, ShowsCodePage437Glyphs) {
  TmuxSession& session = start_ready();
  const auto rows = session.lines();
  EXPECT_EQ(rows[0], "PROBE READY");
  EXPECT_EQ(rows[2], "  ┌────────┐        ╔════════╗");
  EXPECT_EQ(rows[3], "  │        │        ║        ║");
  EXPECT_EQ(rows[4], "  └────────┘        ╚════════╝");
  EXPECT_EQ(rows[6], "  ↑↓→←    «»");
  EXPECT_EQ(rows[10], "  ☺☻♥♦♣♠");
  EXPECT_EQ(rows[24], "LAST ROW");
}

TEST_F(ProbeTest, ShowsAttributesAsColoursWhereTheyWereWritten) {
  // The default palette draws 07h in the terminal's own colours (-1) and 70h as their
  // reverse; MATVIEW_COLORS=pc draws them as exact grey and black.
  const struct Palette {
    const char* environment;
    int plain_foreground, plain_background;
    int reverse_foreground, reverse_background;
    bool reverse;
  } palettes[] = {{nullptr, -1, -1, -1, -1, true}, {"MATVIEW_COLORS=pc", 7, 0, 0, 7, false}};
  for (const Palette& palette : palettes) {
    SCOPED_TRACE(palette.environment != nullptr ? palette.environment : "default palette");
    SessionOptions options;
    if (palette.environment != nullptr) options.environment.push_back(palette.environment);
    TmuxSession& session = start_ready(options);
    const auto screen = session.styled_screen();
    struct Case {
      int column;
      const char* text;
      int foreground;
      int background;
      bool blink;
      bool reverse;
    };
    // PC blue and red are curses's 4 and 1; intensity is the bright colours 8-15.
    const Case cases[] = {
        {2, "REVERSE", palette.reverse_foreground, palette.reverse_background, false,
         palette.reverse},
        {12, "BLUE", 15, 4, false, false},
        {20, "RED", 11, 1, false, false},
        {28, "BLINK", 7, 0, true, false},
        {36, "UNDER", 4, 0, false, false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.text);
      const int length = static_cast<int>(std::string(c.text).size());
      EXPECT_EQ(cells_text(screen[8], c.column, length), c.text);
      for (int i = c.column; i < c.column + length; ++i) {
        const StyledCell& cell = screen[8][static_cast<std::size_t>(i)];
        EXPECT_EQ(cell.foreground, c.foreground);
        EXPECT_EQ(cell.background, c.background);
        EXPECT_EQ(cell.blink, c.blink);
        EXPECT_EQ(cell.reverse, c.reverse);
      }
    }
    // Plain text and blank cells alike.
    for (const int column : {0, 10, 11, 27, 79}) {
      EXPECT_EQ(screen[8][static_cast<std::size_t>(column)].foreground, palette.plain_foreground)
          << column;
      EXPECT_EQ(screen[8][static_cast<std::size_t>(column)].background, palette.plain_background)
          << column;
    }
    EXPECT_EQ(screen[0][0].foreground, palette.plain_foreground);
  }
}

TEST_F(ProbeTest, RendersMonochromeAttributesOnATerminalWithoutColours) {
  SessionOptions options;
  options.term = "xterm-mono";
  if (!e2e::terminal_type_known(options.term)) GTEST_SKIP() << "no terminfo entry xterm-mono";
  TmuxSession& session = start_ready(options);
  const auto screen = session.styled_screen();
  const auto cell = [&](int column) { return screen[8][static_cast<std::size_t>(column)]; };
  EXPECT_EQ(cells_text(screen[8], 2, 7), "REVERSE");
  EXPECT_TRUE(cell(2).reverse);
  EXPECT_TRUE(cell(8).reverse);
  EXPECT_FALSE(cell(10).reverse);
  EXPECT_TRUE(cell(12).bold);  // 1Fh: intensity
  EXPECT_FALSE(cell(12).underline);
  // (xterm-mono has no blink)
  EXPECT_TRUE(cell(36).underline);  // foreground 1 underlines
  EXPECT_FALSE(cell(0).underline);
  for (const int column : {2, 12, 20, 36}) {
    EXPECT_EQ(cell(column).foreground, -1) << column;
    EXPECT_EQ(cell(column).background, -1) << column;
  }
}

TEST_F(ProbeTest, FallsBackToLineDrawingWithoutUtf8) {
  SessionOptions options;
  options.locale = "C";
  TmuxSession& session = start_ready(options);
  const auto screen = session.styled_screen();
  // Single and double lines both become curses's line-drawing characters.
  EXPECT_EQ(cells_text(screen[2], 2, 10), "┌────────┐");
  EXPECT_EQ(cells_text(screen[4], 20, 10), "└────────┘");
  EXPECT_EQ(cells_text(screen[3], 2, 1), "│");
  EXPECT_EQ(cells_text(screen[6], 2, 4), "↑↓→←");
  EXPECT_EQ(cells_text(screen[6], 10, 2), "<>");
}

TEST_F(ProbeTest, CursorFollowsThePageCursorAndItsShape) {
  TmuxSession& session = start_ready();
  EXPECT_EQ(session.cursor(), (Cursor{9, 24, true}));
  expect_pair("C-e", "12 05");
  EXPECT_TRUE(session.wait_until([&] { return !session.cursor().shown; }));
  expect_pair("C-r", "13 12");
  EXPECT_TRUE(session.wait_until([&] { return session.cursor().shown; }));
  EXPECT_EQ(session.cursor(), (Cursor{9, 24, true}));
  // A shape that starts below its end hides the cursor too.
  expect_pair("C-t", "14 14");
  EXPECT_TRUE(session.wait_until([&] { return !session.cursor().shown; }));
}

// The key sequences differ by terminal type: tmux-256color names Ctrl+Left, screen-256color
// does not, xterm's Home and F1 differ from tmux's, the Linux console's F1 too.
class ProbeKeysTest : public ProbeTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ProbeKeysTest, EveryKeyOfTheTableArrivesAsItsPcPair) {
  SessionOptions options;
  options.term = GetParam();
  if (!e2e::terminal_type_known(options.term)) GTEST_SKIP() << "no terminfo entry " << options.term;
  start_ready(options);
  struct Case {
    const char* key;
    const char* pair;
    bool literal;
  };
  const Case cases[] = {
      {"a", "1E 61", false},      {"Z", "2C 5A", false},       {"5", "06 35", false},
      {"Space", "39 20", false},  {",", "33 2C", true},        {";", "27 3B", true},
      {"\"", "28 22", true},      {"~", "29 7E", true},        {"Enter", "1C 0D", false},
      {"C-j", "1C 0D", false},    {"Escape", "01 1B", false},  {"x", "2D 78", false},
      {"BSpace", "0E 08", false}, {"C-h", "0E 08", false},     {"Tab", "0F 09", false},
      {"BTab", "0F 00", false},   {"Up", "48 00", false},      {"Down", "50 00", false},
      {"Left", "4B 00", false},   {"Right", "4D 00", false},   {"PPage", "49 00", false},
      {"NPage", "51 00", false},  {"Home", "47 00", false},    {"End", "4F 00", false},
      {"C-Left", "73 00", false}, {"C-Right", "74 00", false}, {"IC", "52 00", false},
      {"DC", "53 00", false},     {"F1", "3B 00", false},      {"F2", "3C 00", false},
      {"F3", "3D 00", false},     {"F4", "3E 00", false},      {"F5", "3F 00", false},
      {"F6", "40 00", false},     {"F7", "41 00", false},      {"F8", "42 00", false},
      {"F9", "43 00", false},     {"F10", "44 00", false},     {"Escape", "01 1B", false},
      {"C-a", "1E 01", false},
  };
  for (const Case& c : cases) {
    // A key lost or split in two puts every later count out of step: stop at the first.
    if (!expect_pair(c.key, c.pair, c.literal)) break;
  }
}

INSTANTIATE_TEST_SUITE_P(TerminalTypes, ProbeKeysTest,
                         ::testing::Values("tmux-256color", "screen-256color", "xterm-256color",
                                           "linux"),
                         [](const ::testing::TestParamInfo<const char*>& test) {
                           std::string name = test.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// How the probe ends, and the exit status the shell sees.
struct ExitCase {
  const char* name;
  int signal_number;  // sent to the probe, or 0
  const char* key;    // pressed, when no signal
  int status;
};

class ProbeExitTest : public ProbeTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ProbeExitTest, GivesTheTerminalBack) {
  const ExitCase& c = GetParam();
  TmuxSession& session = start_ready();
  EXPECT_EQ(session.pane_format("#{alternate_on}"), "1");
  if (c.signal_number != 0) {
    session.signal_program(c.signal_number);
  } else {
    session.send_key(c.key);
  }
  EXPECT_EQ(session.wait_for_exit(), c.status);
  ASSERT_TRUE(session.wait_for_text("EXIT:" + std::to_string(c.status)));
  // Back on the shell's screen, with its cursor and modes.
  const std::string screen = session.screen();
  EXPECT_NE(screen.find(e2e::kShellMarker), std::string::npos) << screen;
  EXPECT_EQ(screen.find("PROBE READY"), std::string::npos) << screen;
  EXPECT_EQ(session.pane_format("#{alternate_on}"), "0");
  EXPECT_TRUE(session.cursor().shown);
  const auto modes = words(session.terminal_modes_after_exit());
  for (const char* mode : {"icanon", "echo", "isig", "icrnl", "opost", "onlcr", "ixon"}) {
    EXPECT_TRUE(has_word(modes, mode)) << mode;
  }
}

INSTANTIATE_TEST_SUITE_P(
    ExitPaths, ProbeExitTest,
    ::testing::Values(ExitCase{"NormalEnd", 0, "C-q", 0}, ExitCase{"Sigterm", SIGTERM, "", 143},
                      ExitCase{"Sighup", SIGHUP, "", 129}, ExitCase{"Sigint", SIGINT, "", 130},
                      ExitCase{"Sigquit", SIGQUIT, "", 131}, ExitCase{"Crash", 0, "C-b", 134},
                      ExitCase{"ExitCall", 0, "C-k", 3}),
    [](const ::testing::TestParamInfo<ExitCase>& test) { return test.param.name; });

TEST_F(ProbeTest, PollingShowsTheScreenAndKeepsTheKeyItFinds) {
  TmuxSession& session = start_ready();
  ASSERT_TRUE(expect_pair("C-p", "19 10"));
  // The screen is presented while the program polls: the count goes on.
  const auto count = [&] {
    const std::string screen = session.screen();
    const std::size_t at = screen.find("POLLING ");
    return at == std::string::npos ? -1 : std::atoi(screen.c_str() + at + 8);
  };
  ASSERT_TRUE(session.wait_for_text("POLLING ")) << session.screen();
  const int first = count();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_GT(count(), first) << session.screen();
  // The key that ends the polling is not lost: the next read delivers it.
  EXPECT_TRUE(expect_pair("z", "2C 7A", true));
  EXPECT_NE(session.screen().find("POLLED"), std::string::npos) << session.screen();
  EXPECT_TRUE(expect_pair("Down", "50 00"));
}

TEST_F(ProbeTest, OrderlyStopShowsItsMessageOnTheShellScreen) {
  TmuxSession& session = start_ready();
  session.send_key("C-x");
  EXPECT_EQ(session.wait_for_exit(), 0);
  ASSERT_TRUE(session.wait_for_text("EXIT:0"));
  const auto rows = session.lines();
  EXPECT_EQ(rows[0], e2e::kShellMarker);
  EXPECT_EQ(rows[1], "Probe stop requested.");
  EXPECT_EQ(rows[2], "Stop - Program terminated.");
  EXPECT_EQ(rows[3], "EXIT:0");
  EXPECT_EQ(session.pane_format("#{alternate_on}"), "0");
}

TEST_F(ProbeTest, RedirectedInputLeavesKeysToTheControllingTerminal) {
  SessionOptions options;
  options.input_from = "/dev/null";
  start_ready(options);
  EXPECT_TRUE(expect_pair("a", "1E 61", true));
  session_->send_key("C-q");
  EXPECT_EQ(session_->wait_for_exit(), 0);
}

TEST_F(ProbeTest, TerminalTypeWithoutCursorAddressingEndsTheProgramWithAMessage) {
  SessionOptions options;
  options.width = 200;  // the message on one line
  options.environment.push_back("TERM=dumb");
  TmuxSession& session = start(options);
  EXPECT_EQ(session.wait_for_exit(), 1);
  EXPECT_TRUE(session.wait_for_text("The terminal type 'dumb' (TERM) cannot place the cursor."))
      << session.screen();
}

TEST_F(ProbeTest, SanitizerReportGivesTheTerminalBack) {
#if !defined(MATVIEW_SANITIZED_PROBE)
  GTEST_SKIP() << "needs the sanitizer build";
#endif
  TmuxSession& session = start_ready();
  session.send_key("C-g");
  const auto status = session.wait_for_exit();
  ASSERT_TRUE(status.has_value());
  EXPECT_NE(*status, 0);
  EXPECT_EQ(session.pane_format("#{alternate_on}"), "0");
  const auto modes = words(session.terminal_modes_after_exit());
  EXPECT_TRUE(has_word(modes, "icanon"));
  EXPECT_TRUE(has_word(modes, "echo"));
}

TEST_F(ProbeTest, ClosedTerminalEndsTheProgramInsteadOfSpinning) {
  SessionOptions options;
  options.ignore_hangup = true;  // so the program sees the end of its input, not SIGHUP
  TmuxSession& session = start_ready(options);
  const int pid = session.program_pid();
  ASSERT_GT(pid, 0);
  session.close_pane();
  EXPECT_EQ(session.wait_for_exit(), 1);
  EXPECT_TRUE(session.wait_until([pid] { return !e2e::process_running(pid); }));
}

TEST_F(ProbeTest, SmallTerminalKeepsTheCursorRowInViewAndResizeRepaints) {
  SessionOptions options;
  options.height = 24;
  TmuxSession& session = start(options);
  ASSERT_TRUE(session.wait_for_text("LAST ROW")) << session.screen();
  auto rows = session.lines();
  EXPECT_EQ(rows[23], "LAST ROW");
  EXPECT_EQ(rows[1], "  ┌────────┐        ╔════════╗");  // page row 2
  EXPECT_EQ(session.cursor(), (Cursor{9, 23, true}));

  session.resize(80, 25);
  ASSERT_TRUE(session.wait_until([&] { return session.row(0) == "PROBE READY"; }))
      << session.screen();
  rows = session.lines();
  EXPECT_EQ(rows[2], "  ┌────────┐        ╔════════╗");
  EXPECT_EQ(rows[6], "  ↑↓→←    «»");
  EXPECT_EQ(rows[24], "LAST ROW");
  EXPECT_EQ(session.cursor(), (Cursor{9, 24, true}));
}

TEST_F(ProbeTest, LazyTerminalIsTakenOnFirstUseAndGivenBackOnDetach) {
  session_ = std::make_unique<TmuxSession>(std::vector<std::string>{TERMINAL_PROBE, "--lazy"});
  TmuxSession& session = *session_;
  ASSERT_TRUE(session.wait_for_text("LAST ROW")) << session.screen();
  session.send_key("C-d");
  ASSERT_TRUE(session.wait_for_text("DETACHED")) << session.screen();
  EXPECT_EQ(session.pane_format("#{alternate_on}"), "0");
  EXPECT_TRUE(session.cursor().shown);
  // Back in line mode: typed text echoes until Enter, then the probe takes the terminal again.
  session.type("go");
  EXPECT_TRUE(session.wait_for_text("DETACHED\ngo")) << session.screen();
  session.send_key("Enter");
  ASSERT_TRUE(session.wait_for_text("LAST ROW")) << session.screen();
  EXPECT_EQ(session.row(0), "PROBE READY");
  keys_sent_ = 1;
  expect_pair("a", "1E 61");
  // At the program's end the lazily taken terminal is given back too.
  session.send_key("C-q");
  EXPECT_EQ(session.wait_for_exit(), 0);
  ASSERT_TRUE(session.wait_for_text("EXIT:0"));
  EXPECT_EQ(session.pane_format("#{alternate_on}"), "0");
  EXPECT_EQ(session.screen().find("PROBE READY"), std::string::npos) << session.screen();
  const auto modes = words(session.terminal_modes_after_exit());
  EXPECT_TRUE(has_word(modes, "icanon"));
  EXPECT_TRUE(has_word(modes, "echo"));
}

}  // namespace
