// Marks and copying out in the running viewer: v marks a block that follows the highlight,
// v again fixes it, Esc clears it; y puts the cell or block on the terminal's clipboard, Y
// writes it to a file; S measures the block.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "copy_out.hpp"
#include "engine_session.hpp"

namespace engine_testing {
namespace {

using pc::keys::Down;
using pc::keys::Enter;
using pc::keys::Esc;
using pc::keys::Right;
using pc::keys::Up;

// The attribute of the first cell showing the text (a grid value), as two hex digits.
std::string attribute_of(const Shot& s, const std::string& text) {
  for (std::size_t row = 5; row < s.codes.size(); ++row) {
    const std::size_t at = s.codes[row].find(" " + text + " ");
    if (at != std::string::npos) return s.attributes[row].substr(2 * (at + 1), 2);
  }
  return "missing";
}

std::string prompt_line(const Shot& s) {
  std::string line = s.inside(20);
  line.erase(0, line.find_first_not_of(' '));
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

class GridMarks : public EngineTest {
 protected:
  // 3 x 4, row-major: 11 12 13 14 / 21 22 23 24 / 31 32 33 34.
  std::vector<std::int32_t> values = {11, 12, 13, 14, 21, 22, 23, 24, 31, 32, 33, 34};
  engine::Matrix matrix() { return memory_matrix(engine::Kind::I4, 3, 4, values.data(), 16, 4); }
};

TEST_F(GridMarks, TheBlockFollowsTheHighlightUntilFixedAndEscClearsIt) {
  terminal(80, 25);
  script({"v", Right, Down, Snap, "v", Snap, Up, Snap, Esc, Snap, "QY"});
  run(matrix());
  const std::string marked = "1F";
  const std::string plain = "07";
  // Marking from R1 C1 to the highlight at R2 C2 (reverse video).
  EXPECT_EQ(attribute_of(shot(0), "11"), marked);
  EXPECT_EQ(attribute_of(shot(0), "12"), marked);
  EXPECT_EQ(attribute_of(shot(0), "21"), marked);
  EXPECT_EQ(attribute_of(shot(0), "22"), "70");
  EXPECT_EQ(attribute_of(shot(0), "13"), plain);
  EXPECT_EQ(attribute_of(shot(0), "31"), plain);
  EXPECT_EQ(prompt_line(shot(1)), "Marked 4 cells: y copies, S measures");
  // Fixed: moving away leaves the block as it was.
  EXPECT_EQ(attribute_of(shot(2), "22"), marked);
  EXPECT_EQ(attribute_of(shot(2), "12"), "70");
  // Esc: no block.
  for (const char* text : {"11", "21", "22"}) EXPECT_EQ(attribute_of(shot(3), text), plain);
}

TEST_F(GridMarks, YCopiesTheCellOrTheBlockToTheClipboard) {
  terminal(80, 25);
  script({"y", Snap, "v", Right, Down, "y", Snap, "QY"});
  run(matrix());
  EXPECT_EQ(prompt_line(shot(0)), "Copied 1 cell to the clipboard");
  EXPECT_EQ(prompt_line(shot(1)), "Copied 4 cells to the clipboard");
  const std::vector<std::string> sent = machine().take_terminal_sends();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], fit::clipboard_sequence("11"));
  EXPECT_EQ(sent[1], fit::clipboard_sequence("11\t12\n21\t22"));
}

TEST_F(GridMarks, CapitalYWritesTheBlockToTheNamedFile) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("grid_marks_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "block.csv").string();
  terminal(80, 25);
  script({Right, "v", Down, Down, "v", "Y", path.c_str(), Enter, Snap, "QY"});
  run(matrix());
  EXPECT_EQ(prompt_line(shot(0)), "Wrote 3 cells to " + path);
  std::ifstream in(path);
  std::stringstream written;
  written << in.rdbuf();
  EXPECT_EQ(written.str(), "12\n22\n32\n");
  std::filesystem::remove_all(folder);
}

TEST_F(GridMarks, StatisticsTakeTheMarkedBlockFirst) {
  terminal(120, 30);
  script({"v", Right, "v", "S", Snap, Esc, "QY"});
  run(matrix());
  bool block_heading = false;
  for (const std::string& row : shot(0).text)
    block_heading |= row.find("Block") != std::string::npos;
  EXPECT_TRUE(block_heading);
}

}  // namespace
}  // namespace engine_testing
