// The colour plane through the presenter: a coloured cell shows its colours as near as the
// terminal has them (direct, 256, 16 or 8 colours; none on a monochrome terminal), a new
// colour alone redraws the cell, and a colour set for another character is not shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine_test.hpp"
#include "terminal/presenter.hpp"
#include "terminal/rgb_colours.hpp"

namespace {

class RecordingDisplay final : public term::Display {
 public:
  int colour_count = 256;
  std::vector<std::pair<std::pair<int, int>, term::CellStyle>> drawn;
  int terminal_rows() const override { return 25; }
  int terminal_columns() const override { return 80; }
  int colours() const override { return colour_count; }
  void set_page_size(term::PageSize) override {}
  void draw(int row, int column, std::uint8_t, const term::CellStyle& style) override {
    drawn.push_back({{row, column}, style});
  }
  void show(const term::Frame&) override {}
};

class ColourPlaneTest : public testing_support::MachineTest {
 protected:
  void put(int row, int column, std::uint8_t character, std::uint8_t attribute = 0x07) {
    machine().set_word(machine().page_segment(0), machine().cell_offset(row, column),
                       static_cast<std::uint16_t>(character | attribute << 8));
  }
  void colour(int row, int column, pc::CellColours colours) {
    machine().colour_plane().set(row, column, machine().columns(), machine().cell(0, row, column),
                                 colours);
  }
  // The cells the next frame draws.
  std::vector<std::pair<std::pair<int, int>, term::CellStyle>> frame() {
    display.drawn.clear();
    presenter.present(machine(), display);
    return display.drawn;
  }
  term::Presenter presenter;
  RecordingDisplay display;
};

TEST(RgbColours, NearestColourOfEachTerminal) {
  const struct {
    std::uint32_t rgb;
    int colours;
    int expected;
  } cases[] = {
      {0x123456, term::kDirectColours, 0x123456},
      {0x000000, term::kDirectColours, 0x010000},  // not colour 0, the theme's black
      {0x00000C, term::kDirectColours, 0x01000C},  // not colour 12, bright blue
      {0xFF0000, 256, 196},                        // the cube's red
      {0x000000, 256, 16},                         // the cube's black
      {0x808080, 256, 244},                        // the grey ramp
      {0x5F87AF, 256, 67},                         // exactly a cube colour
      {0xF00000, 16, 9},                           // bright red in curses's order
      {0x0000C0, 16, 4},                           // blue
      {0xF00000, 8, 1},                            // red
      {0xF0F0F0, 8, 7},                            // white
  };
  for (const auto& c : cases)
    EXPECT_EQ(term::colour_number(c.rgb, c.colours), c.expected) << std::hex << c.rgb;
}

TEST_F(ColourPlaneTest, ColouredCellsShowTheirColoursAsNearAsTheTerminalHasThem) {
  put(2, 3, 0xDF);
  frame();
  colour(2, 3, {0xFF0000, 0x000000});
  // A new colour alone is a change.
  auto drawn = frame();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].first, (std::pair<int, int>{2, 3}));
  EXPECT_EQ(drawn[0].second.foreground, 196);
  EXPECT_EQ(drawn[0].second.background, 16);
  EXPECT_TRUE(frame().empty());

  // Another character there: the colour was for the old one, the attribute shows.
  put(2, 3, 'x');
  drawn = frame();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].second, term::CellStyle{});

  // Sixteen colours; direct colour.
  put(2, 3, 0xDF);
  colour(2, 3, {0xFF0000, 0x0000C0});
  display.colour_count = 16;
  presenter.invalidate();
  for (const auto& [place, style] : frame()) {
    if (place != std::pair<int, int>{2, 3}) continue;
    EXPECT_EQ(style.foreground, 9);
    EXPECT_EQ(style.background, 4);
  }
  display.colour_count = term::kDirectColours;
  presenter.invalidate();
  for (const auto& [place, style] : frame()) {
    if (place != std::pair<int, int>{2, 3}) continue;
    EXPECT_EQ(style.foreground, 0xFF0000);
    EXPECT_EQ(style.background, 0x0000C0);
  }
  // No colours at all: the attribute's monochrome rendering.
  display.colour_count = 0;
  for (const auto& [place, style] : frame()) {
    if (place != std::pair<int, int>{2, 3}) continue;
    EXPECT_EQ(style.foreground, -1);
    EXPECT_EQ(style.background, -1);
  }
}

TEST_F(ColourPlaneTest, ANewTextModeClearsThePlane) {
  put(0, 0, 'a');
  colour(0, 0, {1, 2});
  EXPECT_FALSE(machine().colour_plane().empty());
  machine().set_text_mode(100, 30);
  EXPECT_TRUE(machine().colour_plane().empty());
}

}  // namespace
