/*
 * Writes text into a window one character at a time. Each cell outside the window's clip rectangle
 * on screen is skipped while the column still advances, and the cursor is left just past the text.
 */
#include "clipped_output.hpp"

#include "screen.hpp"
#include "window_record.hpp"

namespace window::detail {

// The window's frame, built from its record fields and cut to the screen.
Rectangle clip_rectangle(std::uint16_t wid) {
  return on_screen(
      frame_rectangle(field(wid, kTop), field(wid, kLeft), field(wid, kRows), field(wid, kCols)));
}

int put_clipped(std::string_view characters, std::uint8_t attribute, std::uint8_t page, int row,
                int column, const Rectangle& clip) {
  for (const char c : characters) {
    if (clip.contains(row, column)) {
      const std::uint8_t r = low_byte(row);
      const std::uint8_t k = low_byte(column);
      const auto character = static_cast<std::uint8_t>(c);
      Vsetcur(r, k, page);
      Vputc(attribute, character, page);
    }
    // Advances for clipped characters too, so later characters keep their places.
    ++column;
  }
  // The cursor ends after the text even when that column is clipped.
  const std::uint8_t r = low_byte(row);
  const std::uint8_t k = low_byte(column);
  Vsetcur(r, k, page);
  return column;
}

}  // namespace window::detail
