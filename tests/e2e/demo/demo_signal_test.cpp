// The demo killed by SIGINT, SIGTERM or SIGHUP while the viewer shows a matrix, and while
// the Edit dialog waits for a value: the process ends by the signal and the terminal is the
// shell's again (normal screen, cursor shown, line modes back).
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tmux_driver.hpp"

namespace {

using e2e::TmuxSession;

// Each case names its own instantiation (see the name generator below), gives the signal to send,
// and says whether the Edit dialog is left open with "12" typed but not entered when the signal
// arrives.
struct SignalCase {
  const char* name;
  int signal_number;
  bool in_dialog;
};

class DemoSignalTest : public ::testing::TestWithParam<SignalCase> {};

// Splits on whitespace and strips trailing semicolons, so "icanon;" counts as "icanon". The match
// is exact, so a mode listed as turned off, such as "-icanon", does not count.
bool has_word(const std::string& text, const std::string& word) {
  std::istringstream in(text);
  for (std::string w; in >> w;) {
    while (!w.empty() && w.back() == ';') w.pop_back();
    if (w == word) return true;
  }
  return false;
}

TEST_P(DemoSignalTest, GivesTheTerminalBack) {
  const SignalCase& c = GetParam();
  TmuxSession session(std::vector<std::string>{DCDEMO_PROGRAM});
  ASSERT_TRUE(session.wait_for_text("R-Real")) << session.screen();
  session.type("R");
  ASSERT_TRUE(session.wait_for_text("R:  1 C:  1")) << session.screen();
  if (c.in_dialog) {
    session.type("E");
    ASSERT_TRUE(session.wait_for_text("Enter Cell Value:")) << session.screen();
    session.type("12");
    session.settle();
  }
  // The alternate screen is checked as on before the signal, so the "0" checked later shows that
  // the program left it.
  EXPECT_EQ(session.pane_format("#{alternate_on}"), "1");
  session.signal_program(c.signal_number);
  // A process ended by a signal reports 128 plus the signal number; for SIGINT (2 on Linux) that
  // is 130.
  EXPECT_EQ(session.wait_for_exit(), 128 + c.signal_number);
  // Waiting for the same status on the pane makes the later screen checks read the shell's output,
  // not the viewer's last frame.
  ASSERT_TRUE(session.wait_for_text("EXIT:" + std::to_string(128 + c.signal_number)));
  const std::string screen = session.screen();
  EXPECT_NE(screen.find(e2e::kShellMarker), std::string::npos) << screen;
  EXPECT_EQ(screen.find("R-Real"), std::string::npos) << screen;
  EXPECT_EQ(session.pane_format("#{alternate_on}"), "0");
  EXPECT_TRUE(session.cursor().shown);
  const std::string modes = session.terminal_modes_after_exit();
  // These are the usual termios modes of a shell's terminal: canonical input, echo, signal keys,
  // CR-to-NL on input, output processing, and NL-to-CRNL on output.
  for (const char* mode : {"icanon", "echo", "isig", "icrnl", "opost", "onlcr"}) {
    EXPECT_TRUE(has_word(modes, mode)) << mode;
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, DemoSignalTest,
                         ::testing::Values(SignalCase{"SigintInTheViewer", SIGINT, false},
                                           SignalCase{"SigtermInTheViewer", SIGTERM, false},
                                           SignalCase{"SighupInTheViewer", SIGHUP, false},
                                           SignalCase{"SigintInADialog", SIGINT, true},
                                           SignalCase{"SigtermInADialog", SIGTERM, true},
                                           SignalCase{"SighupInADialog", SIGHUP, true}),
                         [](const ::testing::TestParamInfo<SignalCase>& test) {
                           return std::string(test.param.name);
                         });

}  // namespace
