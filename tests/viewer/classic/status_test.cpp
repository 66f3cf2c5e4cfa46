// The status text: "R: " row " C: " column in the width the larger number needs, padded
// to 17 characters, at screen row 1, column 60, in the header window's attribute.
#include <gtest/gtest.h>

#include <string>

#include "dc.hpp"
#include "machine_test.hpp"
#include "window.hpp"

namespace {

class StatusText : public testing_support::MachineTest {
 protected:
  void SetUp() override {
    // A header window like the viewer's, but in colour, to see whose attribute is used.
    const std::int16_t frame = 7, text = 0x1E, top = 0, left = 0, rows = 1, cols = 78;
    const std::int16_t style = 1, placement = 0, brackets = 0;
    Wopen(head, frame, text, top, left, rows, cols, "`", style, placement, brackets);
  }
  std::string status_for(int row, int column) {
    // The view's top-left cell plus the highlight's offset within it.
    const auto top = static_cast<std::int16_t>(row - 2);
    const auto left = static_cast<std::int16_t>(column - 3);
    const std::int16_t currow = 3, curcol = 4;
    dcstat(top, left, currow, curcol, head);
    return text_at(1, 60, 76);
  }
  std::uint16_t head = 0;
};

TEST_F(StatusText, WidthFollowsTheLargerNumber) {
  struct Case {
    int row, column;
    const char* text;
  };
  const Case cases[] = {
      {1, 1, "R:  1 C:  1      "},
      {99, 5, "R: 99 C:  5      "},
      {99, 100, "R:  99 C: 100    "},  // 100 is not below 100
      {999, 999, "R: 999 C: 999    "},
      {1000, 2, "R: 1000 C:    2  "},
      {9999, 43, "R: 9999 C:   43  "},
      {10000, 1, "R: 10000 C:     1"},
      {31999, 10000, "R: 31999 C: 10000"},
      // Rows and columns from 32000 on get width 5 as well, not the previous text.
      {32000, 5, "R: 32000 C:     5"},
      {7, 32767, "R:     7 C: 32767"},
      {32767, 32767, "R: 32767 C: 32767"},
      // The padding erases what a longer text left.
      {5, 5, "R:  5 C:  5      "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(status_for(c.row, c.column), c.text) << c.row << ", " << c.column;
  }
  for (int column = 60; column <= 76; ++column) EXPECT_EQ(attribute_at(1, column), 0x1E);
  EXPECT_EQ(attribute_at(1, 59), 0x1E);  // the header's interior, as the window left it
  EXPECT_EQ(char_at(1, 77), ' ');
}

}  // namespace
