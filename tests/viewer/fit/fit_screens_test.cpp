// The fit layout's screens: golden screens of each kind at 80 x 25, 132 x 43 and 80 x 24,
// the help window, a resize during a dialog, and the caller's screen given back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine_session.hpp"
#include "fit_layout.hpp"
#include "screen.hpp"

namespace engine_testing {
namespace {

using pc::keys::Enter;
using pc::keys::Esc;

std::filesystem::path golden_path(const std::string& name) {
  return std::filesystem::path(__FILE__).parent_path() / "fit_screens" / (name + ".txt");
}

// Compares with the golden file; MATVIEW_WRITE_GOLDEN=1 writes it instead (for a reviewed
// change of the layout).
void expect_golden(const Shot& shot, const std::string& name) {
  const std::filesystem::path path = golden_path(name);
  if (std::getenv("MATVIEW_WRITE_GOLDEN") != nullptr) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << shot.joined();
    return;
  }
  std::ifstream file(path);
  ASSERT_TRUE(file) << "no golden screen " << path;
  std::stringstream expected;
  expected << file.rdbuf();
  EXPECT_EQ(shot.joined(), expected.str()) << name;
}

// 60 x 40 elements of every kind, (r, c) from 1: r + c / 8, negative in even columns.
struct Arrays {
  Arrays() {
    for (int c = 1; c <= kCols; ++c)
      for (int r = 1; r <= kRows; ++r) {
        const double v = (c % 2 == 0 ? -1 : 1) * (r * 100 + c / 8.0);
        const std::size_t i = static_cast<std::size_t>((r - 1) + (c - 1) * kRows);
        r4[i] = static_cast<float>(v);
        r8[i] = v / 3;
        i2[i] = static_cast<std::int16_t>(v);
        i4[i] = static_cast<std::int32_t>(v * 100000);
      }
  }
  static constexpr int kRows = 60;
  static constexpr int kCols = 40;
  std::vector<float> r4 = std::vector<float>(kRows * kCols);
  std::vector<double> r8 = std::vector<double>(kRows * kCols);
  std::vector<std::int16_t> i2 = std::vector<std::int16_t>(kRows * kCols);
  std::vector<std::int32_t> i4 = std::vector<std::int32_t>(kRows * kCols);

  engine::Matrix matrix(engine::Kind kind) {
    void* base = kind == engine::Kind::R4   ? static_cast<void*>(r4.data())
                 : kind == engine::Kind::R8 ? static_cast<void*>(r8.data())
                 : kind == engine::Kind::I2 ? static_cast<void*>(i2.data())
                                            : static_cast<void*>(i4.data());
    const auto size = static_cast<std::int64_t>(engine::element_size(kind));
    engine::Matrix m = memory_matrix(kind, kRows, kCols, base, size, size * kRows);
    m.title = "GOLDEN";
    m.note = "from memory";
    return m;
  }
};

struct GoldenCase {
  engine::Kind kind;
  int columns;
  int rows;
};

class FitGolden : public EngineTest, public testing::WithParamInterface<GoldenCase> {};

std::string case_name(const GoldenCase& c) {
  const char* kinds[] = {"", "R4", "R8", "I2", "I4"};
  return std::string(kinds[static_cast<int>(c.kind)]) + "_" + std::to_string(c.columns) + "x" +
         std::to_string(c.rows);
}

// The first screen, and one after moving the highlight into the grid (the header follows).
TEST_P(FitGolden, Screens) {
  const GoldenCase c = GetParam();
  Arrays arrays;
  terminal(c.columns, c.rows);
  script({Snap, pc::keys::Down, pc::keys::Down, pc::keys::Right, Snap, "QY"});
  run(arrays.matrix(c.kind));
  EXPECT_EQ(shot(0).columns, c.columns);
  EXPECT_EQ(static_cast<int>(shot(0).text.size()), c.rows);
  expect_golden(shot(0), case_name(c));
  expect_golden(shot(1), case_name(c) + "_moved");
  // Back to the caller's 80 x 25 screen.
  EXPECT_EQ(machine().columns(), 80);
  EXPECT_EQ(machine().rows(), 25);
}

std::vector<GoldenCase> golden_cases() {
  std::vector<GoldenCase> cases;
  for (const engine::Kind kind :
       {engine::Kind::R4, engine::Kind::R8, engine::Kind::I2, engine::Kind::I4})
    for (const auto& [columns, rows] : {std::pair{80, 25}, std::pair{132, 43}, std::pair{80, 24}})
      cases.push_back({kind, columns, rows});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Kinds, FitGolden, testing::ValuesIn(golden_cases()),
                         [](const auto& test) { return case_name(test.param); });

using FitScreens = EngineTest;

TEST_F(FitScreens, HelpWindowOpensWithF1OrQuestionMarkAndAnyKeyClosesIt) {
  Arrays arrays;
  terminal(80, 25);
  script({Snap, pc::keys::function_key(1), Snap, "x", Snap, "?", Snap, Esc, Snap, "QY"});
  run(arrays.matrix(engine::Kind::I2));
  expect_golden(shot(1), "help_80x25");
  EXPECT_EQ(shot(2).joined(), shot(0).joined());
  EXPECT_EQ(shot(3).joined(), shot(1).joined());
  EXPECT_EQ(shot(4).attributes, shot(0).attributes);
}

// A resize while GoTo waits for its entry: the dialog goes on, and when it ends the screen
// is laid out again for the new size with the same element highlighted.
TEST_F(FitScreens, ResizeDuringADialogKeepsTheHighlightedElement) {
  Arrays arrays;
  const engine::Matrix m = arrays.matrix(engine::Kind::I2);
  terminal(80, 25);
  script({"G30", Enter, "7", Enter, Snap, "G", Act::resize(132, 43), "1", Esc, Snap,
          Act::resize(60, 14), Snap, "QY"});
  run(m);

  const auto highlighted = [](const Shot& s) {
    std::string cells;
    for (std::size_t row = 0; row < s.attributes.size(); ++row)
      for (int column = 1; column + 1 < s.columns; ++column)
        if (s.attributes[row].substr(static_cast<std::size_t>(column) * 2, 2) == "70" && row > 4 &&
            column >= 8)
          cells += s.at(static_cast<int>(row), column, 1);
    return cells;
  };
  EXPECT_NE(shot(0).inside(1).find("= 3000  R: 30 C: 7"), std::string::npos) << shot(0).inside(1);
  EXPECT_EQ(highlighted(shot(0)), "   3000");
  const Shot& wide = shot(1);
  EXPECT_EQ(wide.columns, 132);
  EXPECT_EQ(wide.text.size(), 43u);
  EXPECT_NE(wide.inside(1).find("= 3000  R: 30 C: 7"), std::string::npos) << wide.inside(1);
  EXPECT_EQ(highlighted(wide), "   3000");
  EXPECT_EQ(wide.inside(38).find_first_not_of(' '), std::string::npos);  // prompt cleared

  // Below 80 x 25: the layout shrinks; rows and the status stay visible.
  const Shot& small = shot(2);
  EXPECT_EQ(small.columns, 60);
  EXPECT_EQ(small.text.size(), 14u);
  EXPECT_NE(small.inside(1).find("R: 30 C: 7"), std::string::npos) << small.inside(1);
  EXPECT_EQ(highlighted(small), "   3000");
  EXPECT_EQ(machine().columns(), 80);
}

// A resize is no answer to the Quit question.
TEST_F(FitScreens, QuitQuestionWaitsThroughAResize) {
  Arrays arrays;
  terminal(80, 25);
  script({"Q", Act::resize(100, 30), "Y"});
  run(arrays.matrix(engine::Kind::I4));
  EXPECT_EQ(keys.pending(), 0u);
  EXPECT_EQ(machine().columns(), 80);
}

TEST_F(FitScreens, TheCallersScreenComesBack) {
  fill_row(12, "the host's own screen", 0x1E);
  Vsetcur(12, 5, 0);
  Arrays arrays;
  terminal(100, 30);
  script({"QY"});
  run(arrays.matrix(engine::Kind::R8));
  EXPECT_EQ(machine().columns(), 80);
  EXPECT_EQ(text_at(12, 0, 20), "the host's own screen");
  EXPECT_EQ(attribute_at(12, 3), 0x1E);
  EXPECT_EQ(cursor(), std::make_pair(12, 5));
  EXPECT_EQ(cursor_shape() & pc::kHiddenCursor, 0);
}

}  // namespace
}  // namespace engine_testing
