// The gdb command in a real terminal: gdb runs interactively in tmux on the test programs,
// the viewer takes gdb's terminal for `matview` and gives it back, and gdb goes on as before.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tmux_driver.hpp"

namespace {

using e2e::TmuxSession;

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class GdbCommandTest : public ::testing::Test {
 protected:
  // gdb on the program, stopped at the breakpoint, with the command loaded.
  TmuxSession& start(const std::string& program, const std::vector<std::string>& commands) {
    const std::string script = ::testing::TempDir() + "matview_tmux_" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                               ".gdb";
    std::ofstream out(script);
    out << "source " << MATVIEW_GDB_SCRIPT << "\nset confirm off\nset pagination off\n";
    for (const std::string& command : commands) out << command << "\n";
    out.close();
    session_ = std::make_unique<TmuxSession>(
        std::vector<std::string>{MATVIEW_GDB, "-nx", "-q", "-x", script, program});
    EXPECT_TRUE(session_->wait_for_text("(gdb)")) << session_->screen();
    return *session_;
  }

  // Types a gdb command line and presses Enter.
  void command(const std::string& line) {
    session_->type(line);
    session_->send_key("Enter");
  }

  // Quits the viewer and waits for gdb's prompt on gdb's own screen again.
  void quit_viewer() {
    session_->send_keys({"Q", "Y"});
    EXPECT_TRUE(session_->wait_until([&] {
      std::vector<std::string> lines = session_->lines();
      while (!lines.empty() && lines.back().empty()) lines.pop_back();
      return !lines.empty() && lines.back() == "(gdb)" &&
             session_->screen().find("Rows") == std::string::npos;
    })) << session_->screen();
  }

  // gdb still reads, echoes and runs commands, and quits with status 0.
  void expect_gdb_goes_on() {
    command("print 6 * 7");
    EXPECT_TRUE(session_->wait_for_text("(gdb) print 6 * 7\n$1 = 42")) << session_->screen();
    command("quit");
    EXPECT_EQ(session_->wait_for_exit(), 0) << session_->screen();
  }

  std::unique_ptr<TmuxSession> session_;
};

TEST_F(GdbCommandTest, FortranArraysAndAnEditTheProgramPrints) {
  TmuxSession& session = start(MATVIEW_GDB_PROGRAM_F90, {"break inspect", "run"});
  ASSERT_TRUE(session.wait_for_text("Breakpoint 1, inspection::inspect")) << session.screen();
  // The callee's assumed-shape s is a(2:8:2, :), labelled from 1.
  command("matview s");
  ASSERT_TRUE(session.wait_for_text("s REAL(8) 4 Rows 8 Cols")) << session.screen();
  EXPECT_TRUE(session.wait_for_text("Row/Col     1     2")) << session.screen();
  EXPECT_TRUE(session.wait_for_text("      4 798.0 799.0")) << session.screen();
  quit_viewer();
  command("up");
  // The caller's a(0:9, -2:5) with its own labels.
  command("matview a");
  ASSERT_TRUE(session.wait_for_text("a REAL(8) 10 Rows 8 Cols")) << session.screen();
  EXPECT_TRUE(session.wait_for_text("Row/Col    -2    -1")) << session.screen();
  EXPECT_TRUE(session.wait_for_text("      0  -2.0  -1.0")) << session.screen();
  quit_viewer();
  // gdb's own terminal modes, before and after the viewer, as `shell` sees them.
  const std::string modes = ::testing::TempDir() + "matview_tmux_modes";
  command("shell stty -g > " + modes + ".before");
  command("matview a(2:8:2, :)");
  ASSERT_TRUE(session.wait_for_text("a(2:8:2, :) REAL(8) 4 Rows 8 Cols")) << session.screen();
  EXPECT_TRUE(session.wait_for_text("      2 398.0 399.0")) << session.screen();
  session.send_keys({"Down", "E"});
  session.type("4242.5");
  session.send_key("Enter");
  EXPECT_TRUE(session.wait_for_text("      2 4242.5")) << session.screen();
  quit_viewer();
  // gdb's own lines are back as they were before the viewer.
  EXPECT_TRUE(session.wait_for_text("Breakpoint 1, inspection::inspect")) << session.screen();
  EXPECT_EQ(session.pane_format("#{alternate_on}"), "0");
  command("shell stty -g > " + modes + ".after && echo modes' 'saved");
  ASSERT_TRUE(session.wait_for_text("modes saved")) << session.screen();
  EXPECT_EQ(read_file(modes + ".after"), read_file(modes + ".before"));
  EXPECT_FALSE(read_file(modes + ".before").empty());
  command("continue");
  EXPECT_TRUE(session.wait_for_text("after   4242.50")) << session.screen();
  EXPECT_TRUE(session.wait_for_text("exited normally")) << session.screen();
  expect_gdb_goes_on();
}

TEST_F(GdbCommandTest, CArrayAndPointerOneAfterTheOther) {
  TmuxSession& session = start(MATVIEW_GDB_PROGRAM_C, {"break stop_here", "run", "up"});
  command("matview m");
  ASSERT_TRUE(session.wait_for_text("m float64 50 Rows 40 Cols")) << session.screen();
  EXPECT_TRUE(session.wait_for_text("      2  2000.0  2001.0")) << session.screen();
  quit_viewer();
  command("matview p 6 5");
  ASSERT_TRUE(session.wait_for_text("p float64 6 Rows 5 Cols")) << session.screen();
  session.send_keys({"Down", "Right", "Right", "E"});
  session.type("77");
  session.send_key("Enter");
  EXPECT_TRUE(session.wait_for_text("      1  5.0  6.0 77.0")) << session.screen();
  quit_viewer();
  command("continue");
  EXPECT_TRUE(session.wait_for_text("after 2003.00 77.00 8.00 -12")) << session.screen();
  expect_gdb_goes_on();
}

TEST_F(GdbCommandTest, TheTuiKeepsTheTerminal) {
  TmuxSession& session = start(MATVIEW_GDB_PROGRAM_C, {"break stop_here", "run", "up"});
  command("tui enable");
  command("matview m");
  EXPECT_TRUE(session.wait_for_text("The TUI holds the terminal: leave it with `tui disable`"))
      << session.screen();
  command("tui disable");
  command("matview m");
  EXPECT_TRUE(session.wait_for_text("m float64 50 Rows 40 Cols")) << session.screen();
  quit_viewer();
  expect_gdb_goes_on();
}

}  // namespace
