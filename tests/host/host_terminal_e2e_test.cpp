// Hosts and their terminal, seen from outside: a C++ host that includes only the C++ header
// gets the viewer; a host whose output goes into a pipe, or whose input comes from a file,
// gets the viewer on its terminal while the pipe carries only the host's own lines; a host
// without a usable terminal gets one line on standard error and goes on; the demo refuses
// such a terminal with a message and status 1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tmux_driver.hpp"

namespace {

using e2e::SessionOptions;
using e2e::TmuxSession;

const std::string kHostLines =
    " C host: a REAL*4 matrix of 20 rows, 6 columns\n"
    " A(1,1) = 1.1\n"
    " A(2,1) = 2.1\n"
    " A(20,6) = 20.6\n";

std::string file_text(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Quits the viewer with Q and Y once it shows `header`.
void quit_viewer(TmuxSession& session, const std::string& header) {
  ASSERT_TRUE(session.wait_for_text(header)) << session.screen();
  session.send_key("q");
  ASSERT_TRUE(session.wait_for_text("Return To Main Menu ?(Y/N):")) << session.screen();
  session.send_key("y");
}

class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/matview-hosts-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  std::string dir_;
};

TEST(HostTerminal, CppHostWithOnlyTheCppHeaderGetsTheViewer) {
  TmuxSession session({CPP_HOST});
  ASSERT_TRUE(session.wait_for_text("C++ HOST I4")) << session.screen();
  session.settle();
  EXPECT_EQ(session.lines()[1],
            "│ C++ HOST I4  I4    12 Rows     5 Cols                     R:  1 C:  1        │");
  EXPECT_NE(session.screen().find("    101    102    103    104    105"), std::string::npos);
  quit_viewer(session, "C++ HOST I4");
  EXPECT_EQ(session.wait_for_exit(), 0);
  EXPECT_TRUE(session.wait_for_text(" A(12,5) = 1205")) << session.screen();
  EXPECT_EQ(session.pane_format("#{alternate_on}"), "0");
}

TEST(HostTerminal, SignalHandlersComeBackAsTheHostHadThem) {
  TmuxSession session({SIGNAL_HOST});
  quit_viewer(session, "SIGNAL HOST");
  EXPECT_EQ(session.wait_for_exit(), 0);
  EXPECT_TRUE(session.wait_for_text("after: SIGTSTP default, SIGWINCH default"))
      << session.screen();
  EXPECT_NE(session.screen().find("before: SIGTSTP default, SIGWINCH default"), std::string::npos);
}

class RedirectedHost : public TempDir {};

TEST_F(RedirectedHost, OutputIntoAPipeCarriesOnlyTheHostsLines) {
  const std::string log = dir_ + "/log";
  TmuxSession session({"/bin/sh", "-c", std::string(C_HOST) + " | tee '" + log + "'"});
  quit_viewer(session, "C HOST R4");
  EXPECT_EQ(session.wait_for_exit(), 0);
  EXPECT_EQ(file_text(log), kHostLines);
  // The host's lines reached the terminal through tee, after the viewer gave it back.
  EXPECT_TRUE(session.wait_for_text(" A(20,6) = 20.6")) << session.screen();
}

TEST_F(RedirectedHost, InputFromAFileStillReadsKeysFromTheTerminal) {
  const std::string out = dir_ + "/out";
  SessionOptions options;
  options.input_from = "/dev/null";
  TmuxSession session({"/bin/sh", "-c", std::string(C_HOST) + " > '" + out + "'"}, options);
  quit_viewer(session, "C HOST R4");
  EXPECT_EQ(session.wait_for_exit(), 0);
  EXPECT_EQ(file_text(out), kHostLines);
}

TEST_F(RedirectedHost, NoControllingTerminalMeansOneLineAndTheHostGoesOn) {
  const std::string command = "setsid -w " + std::string(C_HOST) + " < /dev/null > '" + dir_ +
                              "/out' 2> '" + dir_ + "/err'";
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(file_text(dir_ + "/out"), kHostLines) << "the array untouched, the host went on";
  EXPECT_EQ(file_text(dir_ + "/err"),
            "matview: dcview did not run. There is no terminal: standard input or output is "
            "redirected and the program has no controlling terminal.\n");
}

struct TerminalTypeCase {
  const char* term;  // nullptr: TERM unset
  const char* why;
};

TEST(HostTerminal, TerminalTypeThatCannotShowAScreenMeansOneLineAndTheHostGoesOn) {
  const TerminalTypeCase cases[] = {
      {"dumb", "The terminal type 'dumb' (TERM) cannot place the cursor."},
      {"no-such-terminal", "The terminal type 'no-such-terminal' (TERM) is not known."},
      {nullptr, "TERM is not set."},
  };
  for (const TerminalTypeCase& c : cases) {
    SCOPED_TRACE(c.term != nullptr ? c.term : "unset");
    SessionOptions options;
    options.width = 200;  // the message on one line
    std::vector<std::string> argv{C_HOST};
    if (c.term != nullptr) {
      options.environment.push_back(std::string("TERM=") + c.term);
    } else {
      argv = {"/usr/bin/env", "-u", "TERM", C_HOST};
    }
    TmuxSession session(argv, options);
    EXPECT_EQ(session.wait_for_exit(), 0);
    const std::string screen = session.screen();
    EXPECT_NE(screen.find(std::string("matview: dcview did not run. ") + c.why), std::string::npos)
        << screen;
    EXPECT_NE(screen.find(" A(20,6) = 20.6"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Rows"), std::string::npos) << screen;
  }
}

TEST(HostTerminal, DemoRefusesADumbTerminalWithAMessageAndStatusOne) {
  SessionOptions options;
  options.width = 200;  // the message on one line
  options.environment.push_back("TERM=dumb");
  TmuxSession session({DCDEMO_PROGRAM}, options);
  EXPECT_EQ(session.wait_for_exit(), 1);
  const std::string screen = session.screen();
  EXPECT_NE(screen.find("The terminal type 'dumb' (TERM) cannot place the cursor. The program "
                        "needs a terminal and stops."),
            std::string::npos)
      << screen;
  EXPECT_EQ(screen.find("Matrix"), std::string::npos) << "no menu: " << screen;
}

}  // namespace
