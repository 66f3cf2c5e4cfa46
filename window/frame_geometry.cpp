/*
 * Computes a window's frame and interior rectangles from the header's corner and interior size,
 * and clips them to the current text mode's screen. It also sizes the window record from the saved
 * rectangle and copies a clipped rectangle between the screen and the record. save_rectangle and
 * restore_rectangle both go through copy_rectangle, which drops empty rectangles and narrows the
 * corners to bytes.
 */
#include "frame_geometry.hpp"

#include <algorithm>

#include "memblock.hpp"
#include "pc/machine.hpp"
#include "window_record.hpp"

namespace window::detail {

// The ring is included. For example, top 5, left 10, rows 8 and cols 20 give the rectangle (5, 10)
// to (14, 31).
Rectangle frame_rectangle(int top, int left, int rows, int cols) {
  return Rectangle{top, left, top + rows + 1, left + cols + 1};
}

// With the same example the interior is (6, 11) to (13, 30), one cell inside the ring on every
// side.
Rectangle interior_rectangle(int top, int left, int rows, int cols) {
  return Rectangle{top + 1, left + 1, top + rows, left + cols};
}

Rectangle on_screen(const Rectangle& r) {
  // The screen is the current text mode's: 25 x 80 unless a program asked for another size.
  const pc::Machine& machine = pc::Machine::current();
  // A rectangle wholly off the screen comes out empty. For example, top 30 on a 25-row screen
  // gives top 30 and bottom 24.
  return Rectangle{std::max(r.top, 0), std::max(r.left, 0), std::min(r.bottom, machine.rows() - 1),
                   std::min(r.right, machine.columns() - 1)};
}

std::uint16_t record_paragraphs(const Rectangle& saved) {
  // The product is taken in 32 bits so large sizes do not overflow. For example, a 10 x 22 frame
  // is 440 bytes, (440 + 15) / 16 = 28 paragraphs, plus the header's 2 makes 30.
  const std::int32_t bytes = std::int32_t{saved.height()} * saved.width() * 2;
  return static_cast<std::uint16_t>((bytes + 15) / 16 + kHeaderParagraphs);
}

namespace {

using Copy = void (*)(const std::uint8_t&, const std::uint8_t&, const std::uint8_t&,
                      const std::uint8_t&, const std::uint16_t&);

// The corners are narrowed to bytes, so the rectangle must already be clipped to the screen.
void copy_rectangle(Copy copy, const Rectangle& r, std::uint16_t buffer) {
  if (r.empty()) return;
  const auto top = static_cast<std::uint8_t>(r.top);
  const auto left = static_cast<std::uint8_t>(r.left);
  const auto bottom = static_cast<std::uint8_t>(r.bottom);
  const auto right = static_cast<std::uint8_t>(r.right);
  copy(top, left, bottom, right, buffer);
}

}  // namespace

void save_rectangle(std::int16_t mode, const Rectangle& saved, std::uint16_t buffer) {
  copy_rectangle(mode == 3 ? Vsavecga : mode == 7 ? Vsavemono : Vsave, saved, buffer);
}

void restore_rectangle(std::int16_t mode, const Rectangle& saved, std::uint16_t buffer) {
  copy_rectangle(mode == 3 ? Vrestcga : mode == 7 ? Vrestmono : Vrest, saved, buffer);
}

}  // namespace window::detail
