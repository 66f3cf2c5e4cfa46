// matview on HDF5 and NetCDF files whose reader fails: the open that spins stops on Esc,
// Ctrl+C or SIGTERM at once, a crash becomes one line and status 1, and a crash
// while viewing shows on the prompt line with Quit still working.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <thread>

#include "dataset_support.hpp"
#include "hdf5_files.hpp"
#include "netcdf_files.hpp"
#include "tmux_driver.hpp"

namespace dataset_tests {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

class ReaderProcessEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = folder_.file("spin.h5");
    write_hdf5(path_, {{"/a", H5T_IEEE_F64LE, {3, 4}, {}, pattern(12, true)}});
  }
  std::unique_ptr<e2e::TmuxSession> start(const std::string& fault) {
    e2e::SessionOptions options;
    options.environment = {"MATVIEW_READER_FAULT=" + fault};
    options.width = 160;  // the one line unwrapped
    return std::make_unique<e2e::TmuxSession>(std::vector<std::string>{MATVIEW_PROGRAM, path_},
                                              options);
  }
  ScratchFolder folder_;
  std::string path_;
};

// An open that never ends shows the loading line; Esc, Ctrl+C (the SIGINT the terminal
// sends; the test's own shell must not get it) and SIGTERM each end the program, with one
// line and status 1.
TEST_F(ReaderProcessEndToEnd, SpinningOpenStopsOnEscCtrlCAndSigterm) {
  for (const std::string stop : {"Escape", "SIGINT", "SIGTERM"}) {
    auto session = start("spin");
    ASSERT_TRUE(session->wait_for_text("(Esc stops)")) << session->screen();
    const auto asked = Clock::now();
    if (stop == "Escape")
      session->send_key(stop);
    else
      session->signal_program(stop == "SIGINT" ? SIGINT : SIGTERM);
    // The time it took is reported, not asserted (the machine may be busy).
    EXPECT_EQ(session->wait_for_exit(), 1) << stop << "\n" << session->screen();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked);
    EXPECT_NE(session->screen().find("matview: " + path_ + ": loading stopped"), std::string::npos)
        << session->screen();
    std::cout << stop << " stopped the open in " << took.count() << " ms\n";
  }
}

// A library that crashes during the open: one line naming the file, status 1, the
// terminal as it was.
TEST_F(ReaderProcessEndToEnd, CrashAtOpenIsOneLine) {
  auto session = start("crash");
  EXPECT_EQ(session->wait_for_exit(), 1) << session->screen();
  EXPECT_NE(session->screen().find("matview: " + path_ +
                                   ": the HDF5 library crashed reading the file (signal 11)"),
            std::string::npos)
      << session->screen();
}

// A library that crashes while the file is viewed: the prompt line says so, and Quit ends
// the program with the same line and status 1.
TEST_F(ReaderProcessEndToEnd, CrashWhileViewingShowsOnThePromptLine) {
  auto session = start("crash-read");
  const std::string line = "the HDF5 library crashed reading the file (signal 11)";
  ASSERT_TRUE(session->wait_for_text("spin.h5: " + line)) << session->screen();
  session->type("Q");
  ASSERT_TRUE(session->wait_for_text("(Y/N)")) << session->screen();
  session->type("Y");
  EXPECT_EQ(session->wait_for_exit(), 1) << session->screen();
  EXPECT_NE(session->screen().find("matview: " + path_ + ": " + line), std::string::npos)
      << session->screen();
}

// A block read that never ends stops on Esc: the prompt line says so and Quit works.
TEST_F(ReaderProcessEndToEnd, SpinningReadStopsOnEsc) {
  auto session = start("spin-read");
  // The viewer has taken the screen and waits for its first block.
  ASSERT_TRUE(session->wait_until([&] { return session->pane_format("#{alternate_on}") == "1"; }));
  std::this_thread::sleep_for(700ms);
  const auto asked = Clock::now();
  session->send_key("Escape");
  ASSERT_TRUE(
      session->wait_for_text("spin.h5: reading stopped; open the file again to see its values"))
      << session->screen();
  std::cout << "Esc stopped the read in "
            << std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked).count()
            << " ms\n";
  session->type("Q");
  ASSERT_TRUE(session->wait_for_text("(Y/N)")) << session->screen();
  session->type("Y");
  EXPECT_EQ(session->wait_for_exit(), 1) << session->screen();
}

}  // namespace
}  // namespace dataset_tests
