#include "terminal/view.hpp"

#include <gtest/gtest.h>

namespace {

using term::Viewport;

TEST(CursorShape, HiddenByBit5OfTheStartLineOrAStartBelowTheEnd) {
  const struct {
    std::uint16_t shape;
    bool visible;
  } cases[] = {
      {0x0607, true},  {0x0B0C, true},  {0x0007, true},  {0x0000, true},  {0x0707, true},
      {0x2000, false}, {0x2607, false}, {0x3F0F, false}, {0x0706, false}, {0x0C0B, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(term::cursor_shape_visible(c.shape), c.visible) << std::hex << c.shape;
  }
}

TEST(Viewport, ATerminalOfThePageSizeOrLargerShowsAllOfIt) {
  for (const auto& [rows, columns] : {std::pair{25, 80}, std::pair{50, 132}}) {
    EXPECT_EQ(term::viewport_for(rows, columns, 24, 79, Viewport{}), (Viewport{0, 0, 25, 80}));
  }
}

TEST(Viewport, ASmallerTerminalKeepsTheCursorRowInView) {
  const struct {
    int rows, columns, cursor_row, cursor_column;
    Viewport previous;
    Viewport expected;
  } cases[] = {
      // 80 x 24: the cursor on the last row pushes the view down by one.
      {24, 80, 24, 9, {}, {1, 0, 24, 80}},
      {24, 80, 23, 9, {}, {0, 0, 24, 80}},
      // The view stays where it is while the cursor is in it...
      {24, 80, 5, 0, {1, 0, 24, 80}, {1, 0, 24, 80}},
      // ...and moves no further than needed when it leaves.
      {24, 80, 0, 0, {1, 0, 24, 80}, {0, 0, 24, 80}},
      {10, 80, 12, 0, {0, 0, 10, 80}, {3, 0, 10, 80}},
      // Narrow terminals follow the cursor column the same way.
      {25, 40, 3, 79, {}, {0, 40, 25, 40}},
      {25, 40, 3, 45, {0, 40, 25, 40}, {0, 40, 25, 40}},
      // A cursor off the page is kept at its edge.
      {24, 80, 30, 90, {}, {1, 0, 24, 80}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(term::viewport_for(c.rows, c.columns, c.cursor_row, c.cursor_column, c.previous),
              c.expected)
        << c.rows << "x" << c.columns << " cursor " << c.cursor_row << "," << c.cursor_column;
  }
}

}  // namespace
