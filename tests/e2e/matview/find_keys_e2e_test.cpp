// Find, measure and copy out on a real terminal: / with a query, n and N with the wrap,
// M and m, v marking a block that S then measures, y putting the cell on the clipboard
// (OSC 52 through tmux into its paste buffer) and Y writing the block to a CSV file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "npy_writer.hpp"
#include "tmux_driver.hpp"

namespace {

using e2e::TmuxSession;

class FindKeysE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = std::filesystem::temp_directory_path() /
             ("matview-find-" + std::to_string(getpid()) + "-" + info->name());
    std::filesystem::create_directories(folder);
    // 3 x 4 row by row: 0 1 7 0 / 7 -3 2 7 / 0 9 7 5
    const std::vector<double> values = {0, 1, 7, 0, 7, -3, 2, 7, 0, 9, 7, 5};
    path = (folder / "m.npy").string();
    std::ofstream(path, std::ios::binary) << source_test::npy_file(
        1, source_test::npy_dictionary("<f8", false, {3, 4}), source_test::stored(values));
    // Every test starts with the viewer open on this file and the grid shown.
    session = std::make_unique<TmuxSession>(std::vector<std::string>{MATVIEW_PROGRAM, path});
    ASSERT_TRUE(session->wait_for_text("Row/Col")) << session->screen();
  }
  void TearDown() override {
    // The session is destroyed before the folder holding the opened file is removed.
    session.reset();
    std::filesystem::remove_all(folder);
  }
  void quit() {
    session->send_key("q");
    ASSERT_TRUE(session->wait_for_text("(Y/N)")) << session->screen();
    session->send_key("y");
    EXPECT_EQ(session->wait_for_exit(), 0);
  }
  // Waits until the header names the highlighted element's place.
  bool at(const std::string& place) {
    // The place must be followed by a space in the header, so "R: 1 C: 3" cannot match the start
    // of a longer column number.
    return session->wait_until(
        [&] { return session->row(1).find(place + " ") != std::string::npos; });
  }

  std::filesystem::path folder;
  std::string path;
  std::unique_ptr<TmuxSession> session;
};

TEST_F(FindKeysE2e, FindNextPreviousWrapAndExtremes) {
  session->send_key("/");
  ASSERT_TRUE(session->wait_for_text("Find:")) << session->screen();
  session->type("7");
  session->send_key("Enter");
  // Starting from R 1 C 1 (value 0), the first 7 in row-major order is R 1 C 3.
  ASSERT_TRUE(at("R: 1 C: 3")) << session->screen();
  const char* forward[] = {"R: 2 C: 1", "R: 2 C: 4", "R: 3 C: 3"};
  for (const char* place : forward) {
    session->send_key("n");
    ASSERT_TRUE(at(place)) << session->screen();
  }
  // After the last match, R 3 C 3, n wraps round to R 1 C 3 and reports "wrapped".
  session->send_key("n");
  ASSERT_TRUE(at("R: 1 C: 3")) << session->screen();
  EXPECT_TRUE(session->wait_for_text("wrapped")) << session->screen();
  // N from the first match goes backwards, wrapping round to the last match.
  session->send_key("N");
  ASSERT_TRUE(at("R: 3 C: 3")) << session->screen();

  session->send_key("/");
  ASSERT_TRUE(session->wait_for_text("Find:")) << session->screen();
  // No element exceeds 100, so the highlight stays where the last search left it.
  session->type("> 100");
  session->send_key("Enter");
  ASSERT_TRUE(session->wait_for_text("Not found")) << session->screen();
  EXPECT_TRUE(at("R: 3 C: 3"));

  // M jumps to the largest value (9 at R 3 C 2); m jumps to the smallest (-3 at R 2 C 2).
  session->send_key("M");
  ASSERT_TRUE(at("R: 3 C: 2")) << session->screen();
  session->send_key("m");
  ASSERT_TRUE(at("R: 2 C: 2")) << session->screen();
  quit();
}

TEST_F(FindKeysE2e, MarkedBlockIsMeasuredAndWrittenToACsvFile) {
  // The block R 2 C 2 to R 3 C 3: -3 2 / 9 7.
  session->send_keys({"Down", "Right"});
  session->send_key("v");
  session->send_keys({"Down", "Right"});
  session->send_key("v");
  ASSERT_TRUE(session->wait_for_text("Marked 4 cells")) << session->screen();
  session->send_key("S");
  ASSERT_TRUE(session->wait_for_text("Block")) << session->screen();
  const std::string window = session->screen();
  EXPECT_NE(window.find("3.75"), std::string::npos) << window;  // the block's mean, 15 / 4
  session->send_key("x");
  // Y must wait until the statistics window has gone, so the key reaches the viewer.
  ASSERT_TRUE(session->wait_until(
      [&] { return session->screen().find("Statistics") == std::string::npos; }));

  const std::string csv = (folder / "block.csv").string();
  session->send_key("Y");
  ASSERT_TRUE(session->wait_for_text("Write to file")) << session->screen();
  session->type(csv);
  session->send_key("Enter");
  ASSERT_TRUE(session->wait_for_text("Wrote 4 cells")) << session->screen();
  std::ifstream in(csv);
  std::stringstream text;
  text << in.rdbuf();
  // The block is written one row per line, values separated by commas, with no header.
  EXPECT_EQ(text.str(), "-3,2\n9,7\n");
  quit();
}

TEST_F(FindKeysE2e, YPutsTheCellOnTmuxsClipboard) {
  // With set-clipboard on, tmux accepts the program's OSC 52 sequence and stores it in a paste
  // buffer.
  session->tmux({"set-option", "-g", "set-clipboard", "on"});
  session->send_keys({"Right", "Right"});
  ASSERT_TRUE(at("R: 1 C: 3")) << session->screen();
  session->send_key("y");
  ASSERT_TRUE(session->wait_for_text("Copied 1 cell to the clipboard")) << session->screen();
  // This polls tmux's buffer until it holds the 7 copied from R 1 C 3.
  bool buffered = session->wait_until(
      [&] { return session->tmux({"show-buffer"}).find('7') != std::string::npos; });
  // Some tmux builds keep no buffer from OSC 52. The program is quit normally and the test is
  // skipped rather than failed.
  if (!buffered) {
    quit();
    GTEST_SKIP() << "this tmux keeps no buffer from OSC 52";
  }
  EXPECT_EQ(session->tmux({"show-buffer"}), "7");
  quit();
}

}  // namespace
