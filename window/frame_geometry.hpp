// Where a window lies on the screen. The frame ring of a window whose frame's top-left corner
// is at (top, left) with rows x cols interior cells covers rows top to top + rows + 1 and
// columns left to left + cols + 1. Only the part of that rectangle on the screen (25 x 80, or
// the current text mode's size) is ever saved, drawn or restored, so a window that does not
// fit cannot write outside the screen or outside its own block.
#pragma once

#include <cstdint>

namespace window::detail {

// Inclusive corners; empty when bottom < top or right < left.
struct Rectangle {
  int top;
  int left;
  int bottom;
  int right;
  bool empty() const { return bottom < top || right < left; }
  bool contains(int row, int column) const {
    return row >= top && row <= bottom && column >= left && column <= right;
  }
  int height() const { return empty() ? 0 : bottom - top + 1; }
  int width() const { return empty() ? 0 : right - left + 1; }
};

Rectangle frame_rectangle(int top, int left, int rows, int cols);
Rectangle interior_rectangle(int top, int left, int rows, int cols);
// The part of a rectangle that lies on the screen.
Rectangle on_screen(const Rectangle& rectangle);

// Paragraphs of a window record: the header's two, and the saved rectangle's cells of two
// bytes rounded up to whole paragraphs, in 32-bit arithmetic. For a window that fits, the
// saved rectangle is the whole frame: ((rows + 2) x (cols + 2) x 2 + 15) / 16 + 2.
std::uint16_t record_paragraphs(const Rectangle& saved);

// Copies the rectangle into the buffer at segment buffer, and back, with the pair that suits
// the video mode: colour display memory in mode 3, monochrome in mode 7, the video services
// in any other mode. An empty rectangle copies nothing.
void save_rectangle(std::int16_t mode, const Rectangle& saved, std::uint16_t buffer);
void restore_rectangle(std::int16_t mode, const Rectangle& saved, std::uint16_t buffer);

}  // namespace window::detail
