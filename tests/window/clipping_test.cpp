// Text routines in windows that do not fit the screen write only inside the window's frame
// rectangle as far as it lies on the screen: never on the screen around it, never in other
// display pages; Wclose then gives back the screen as it was.
#include <functional>
#include <string>
#include <vector>

#include "window_fixture.hpp"

namespace window_tests {
namespace {

// Segment of the colour text display; kDisplayBytes covers eight 4096-byte pages.
constexpr std::uint16_t kDisplay = 0xB800;
constexpr int kDisplayBytes = 8 * 4096;  // the eight pages of mode 3
// The window cursor as Wopen left it.
constexpr int kKeep = -1000;

class ClippingTest : public WindowTest {
 public:
  // Reads every page byte by byte, so writes to pages that are not shown are caught too.
  std::vector<std::uint8_t> display_memory() {
    std::vector<std::uint8_t> bytes;
    for (int offset = 0; offset < kDisplayBytes; ++offset) {
      bytes.push_back(
          machine().byte(pc::Machine::linear(kDisplay, static_cast<std::uint16_t>(offset))));
    }
    return bytes;
  }
};

// The lines are longer than a narrow interior, and one word cannot be broken, so wrapping and
// clipping are both driven past the window's edges.
void print_lines(std::uint16_t wid) {
  for (int i = 0; i < 4; ++i) {
    Wprint(wid, "the quick brown fox jumps over the lazy dog again and again`");
    Wprint(wid, "unbreakablewordthatislongerthananylineofthewindow`");
    Wcrlf(wid);
  }
}

TEST_F(ClippingTest, OutputStaysInsideTheFramesOnScreenPart) {
  const struct Case {
    const char* name;
    Frame frame;
    int cursor_row, cursor_column;
    std::function<void(std::uint16_t)> action;
  } cases[] = {
      // Wopen's window cursor (1, 1) lies below an interior without rows.
      {"no rows", {.top = 5, .left = 10, .rows = 0, .cols = 20}, kKeep, kKeep, print_lines},
      {"negative rows", {.top = 5, .left = 10, .rows = -2, .cols = 20}, 1, 1, print_lines},
      {"negative cursor", {.top = 5, .left = 10, .rows = 5, .cols = 20}, -7, -3, print_lines},
      {"negative cursor at the top-left corner",
       {.top = 0, .left = 0, .rows = 3, .cols = 8},
       -4,
       -2,
       print_lines},
      {"off the right edge", {.top = 5, .left = 70, .rows = 3, .cols = 20}, 1, 1, print_lines},
      {"off the bottom", {.top = 21, .left = 10, .rows = 6, .cols = 20}, 6, 1, print_lines},
      {"off the top-left corner",
       {.top = -3, .left = -5, .rows = 6, .cols = 20},
       1,
       1,
       print_lines},
      {"clear to the end of a line off the right edge",
       {.top = 5, .left = 70, .rows = 3, .cols = 20},
       2,
       3,
       [](std::uint16_t wid) { Wcleol(wid); }},
      {"clear to the end of a line with a negative cursor",
       {.top = 5, .left = 10, .rows = 3, .cols = 20},
       -12,
       -12,
       [](std::uint16_t wid) { Wcleol(wid); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fill_screen();
    const ScreenSnapshot before = snapshot();
    const std::vector<std::uint8_t> memory_before = display_memory();
    Frame frame = c.frame;
    frame.text_attribute = 0x1E;
    const std::uint16_t wid = open_window(frame);
    // kKeep leaves the cursor where Wopen put it, which in the "no rows" case is already below the
    // interior.
    if (c.cursor_row != kKeep) set_window_cursor(wid, c.cursor_row, c.cursor_column);
    c.action(wid);

    const int top = frame.top, left = frame.left;
    // The frame rectangle includes the border lines: with top 5 and 3 rows, it spans screen rows 5
    // to 9, and the columns span left to left+cols+1 in the same way.
    const int bottom = frame.top + frame.rows + 1, right = frame.left + frame.cols + 1;
    const std::vector<std::uint8_t> memory_after = display_memory();
    int changed_outside = 0;
    int first_changed = -1;
    for (int offset = 0; offset < kDisplayBytes; ++offset) {
      // Each screen row is 160 bytes, 80 cells of character and attribute. Only the first 4000
      // bytes, page 0's 25 rows, can lie in the frame, so any change on another page counts as
      // outside.
      const int row = offset / 160;
      const int column = offset % 160 / 2;
      const bool in_frame =
          offset < 4000 && row >= top && row <= bottom && column >= left && column <= right;
      const auto index = static_cast<std::size_t>(offset);
      if (in_frame || memory_after[index] == memory_before[index]) continue;
      // Only the first offending offset is kept, for the failure message; its page is offset /
      // 4096.
      if (changed_outside++ == 0) first_changed = offset;
    }
    EXPECT_EQ(changed_outside, 0) << "first at display byte " << first_changed << " (page "
                                  << first_changed / 4096 << ")";
    Wclose(wid);
    // After Wclose, the codes and attributes must match the snapshot and no block may remain
    // allocated.
    EXPECT_EQ(snapshot().codes, before.codes);
    EXPECT_EQ(snapshot().attributes, before.attributes);
    EXPECT_EQ(allocated_blocks(), 0);
  }
}

TEST_F(ClippingTest, ThePartOnTheScreenStillShowsTheText) {
  // The interior spans columns 71 to 90, but only columns 71 to 79 lie on the screen.
  const std::uint16_t wid = open_window({.top = 5, .left = 70, .rows = 3, .cols = 20});
  set_window_cursor(wid, 1, 1);
  Wprint(wid, "abcdefghijk`");
  // Of the 11 characters, columns 71 to 79 show the first nine, yet the window cursor still
  // advances to column 12 as if all of them were written.
  EXPECT_EQ(text_at(6, 71, 79), "abcdefghi");
  EXPECT_EQ(window_cursor(wid), std::make_pair(1, 12));
  Wclose(wid);
}

}  // namespace
}  // namespace window_tests
