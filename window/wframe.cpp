// The frame ring, the cleared interior and the title in the frame's top line.
#include <algorithm>
#include <array>

#include "frame_geometry.hpp"
#include "pc/text.hpp"
#include "screen.hpp"
#include "window.hpp"
#include "window_record.hpp"

namespace {

using namespace window::detail;

// The fill blank; then the sets of frame styles 2, 1 and 0, each as right guillemet, left
// guillemet, right tee, left tee, vertical, horizontal, bottom-right, top-right, bottom-left,
// top-left; then a NUL.
constexpr std::array<std::uint8_t, 32> kBorderCharacters = {
    0x20, 0xAE, 0xAF, 0xC6, 0xB5, 0xBA, 0xCD, 0xBC, 0xBB, 0xC8, 0xC9, 0xAE, 0xAF, 0xC3, 0xB4, 0xB3,
    0xC4, 0xD9, 0xBF, 0xC0, 0xDA, 0xAE, 0xAF, 0xC6, 0xB5, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x00};
// The fill blank is the table's first entry.
constexpr std::uint8_t kBlank = kBorderCharacters[0];
constexpr int kLongestTitle = 80;

// These index a character within each ten-entry set, in table order.
enum SetEntry {
  kRightGuillemet,
  kLeftGuillemet,
  kRightTee,
  kLeftTee,
  kVertical,
  kHorizontal,
  kBottomRight,
  kTopRight,
  kBottomLeft,
  kTopLeft,
  kSetSize
};

// The characters the last call with a known frame style selected; a call with another style
// draws with these (NULs before the first selection).
struct Selection {
  std::uint8_t top_left = 0;
  std::uint8_t top_right = 0;
  std::uint8_t bottom_left = 0;
  std::uint8_t bottom_right = 0;
  std::uint8_t horizontal = 0;
  std::uint8_t vertical = 0;
  std::uint8_t left_bracket = 0;
  std::uint8_t right_bracket = 0;
};
// This state lasts between calls, so a frame style outside 0 to 2 draws with the previous call's
// characters.
Selection selected;

void select(int frame_style, int bracket_style) {
  if (frame_style < 0 || frame_style > 2) return;
  const auto set = [frame_style](SetEntry entry) {
    // The sets follow the blank in the order style 2, 1, 0, so style s starts at 1 + (2 - s) * 10.
    // For example, style 0's top-left is index 1 + 20 + 9 = 30.
    return kBorderCharacters[static_cast<std::size_t>(1 + (2 - frame_style) * kSetSize + entry)];
  };
  selected.top_left = set(kTopLeft);
  selected.top_right = set(kTopRight);
  selected.bottom_left = set(kBottomLeft);
  selected.bottom_right = set(kBottomRight);
  selected.horizontal = set(kHorizontal);
  selected.vertical = set(kVertical);
  // The brackets default to the horizontal line, so any bracket style other than 1 or 2 draws the
  // title's ends as plain line.
  selected.left_bracket = selected.horizontal;
  selected.right_bracket = selected.horizontal;
  if (bracket_style == 1) {
    selected.left_bracket = set(kLeftTee);
    selected.right_bracket = set(kRightTee);
  } else if (bracket_style == 2) {
    selected.left_bracket = set(kLeftGuillemet);
    selected.right_bracket = set(kRightGuillemet);
  }
}

// Writes one cell with Vputcat when it lies inside the clip rectangle.
class CellWriter {
 public:
  CellWriter(std::uint8_t attribute, std::uint8_t page, Rectangle clip)
      : attribute_(attribute), page_(page), clip_(clip) {}
  // Only cells inside the clip are written. The clip is already on the screen, so narrowing row
  // and column to bytes keeps the position exact.
  void put(std::uint8_t character, int row, int column) const {
    if (!clip_.contains(row, column)) return;
    const std::uint8_t r = low_byte(row);
    const std::uint8_t c = low_byte(column);
    Vputcat(attribute_, character, r, c, page_);
  }

 private:
  std::uint8_t attribute_;
  std::uint8_t page_;
  Rectangle clip_;
};

}  // namespace

void Wframe(const std::int16_t& frame_attribute, const std::int16_t& text_attribute,
            const std::int16_t& top, const std::int16_t& left, const std::int16_t& rows,
            const std::int16_t& cols, std::string_view title, const std::int16_t& title_placement,
            const std::int16_t& bracket_style, const std::int16_t& frame_style) {
  // The characters are chosen before any cell is drawn; a style outside 0 to 2 keeps the last set
  // chosen.
  select(frame_style, bracket_style);
  const std::string_view shown = pc::shown(title);
  // length bounds the blanked span and the bracket positions; the text drawn later is bounded
  // separately by the top line.
  const int length = std::min(static_cast<int>(shown.size()), kLongestTitle);
  const std::uint8_t page = active_page();

  const int t = top;
  const int l = left;
  const int bottom = t + rows + 1;
  const int right = l + cols + 1;
  // Each ring cell is checked against the frame's on-screen part.
  const Rectangle frame = frame_rectangle(t, l, rows, cols);
  const CellWriter ring(low_byte(frame_attribute), page, on_screen(frame));
  ring.put(selected.top_left, t, l);
  ring.put(selected.top_right, t, right);
  // The horizontal edges cover only the interior's columns; the corners are drawn on their own.
  for (int c = l + 1; c <= l + cols; ++c) ring.put(selected.horizontal, t, c);
  for (int c = l + 1; c <= l + cols; ++c) ring.put(selected.horizontal, bottom, c);
  ring.put(selected.bottom_left, bottom, l);
  ring.put(selected.bottom_right, bottom, right);
  for (int r = t + 1; r <= t + rows; ++r) ring.put(selected.vertical, r, l);
  for (int r = t + 1; r <= t + rows; ++r) ring.put(selected.vertical, r, right);

  const Rectangle interior = on_screen(interior_rectangle(t, l, rows, cols));
  if (!interior.empty()) {
    // Scrolling by the interior's full height blanks every line with the text attribute.
    const auto lines = static_cast<std::uint8_t>(interior.height());
    Vscroll(lines, low_byte(text_attribute), low_byte(interior.top), low_byte(interior.left),
            low_byte(interior.bottom), low_byte(interior.right));
  }

  if (length == 0) return;
  // Placement 0 puts the title at offset 3; any other value centres it. For example, cols 20 and
  // length 6 give (20 - 8) / 2 = 6. Blanks cover l + offset to l + offset + length + 1, the text
  // starts at l + offset + 1, and the brackets sit just outside the blanks.
  const int offset = title_placement == 0 ? 3 : (cols - (length + 2)) / 2;
  // A title that does not fit is clipped: nothing lands on or past the top line's corners.
  Rectangle top_line = on_screen(Rectangle{t, l + 1, t, l + cols});
  // frame is not clipped, so it lacks its own corner only when it is empty, that is rows or cols
  // below -1. The empty top line then makes every title cell and the text draw nothing.
  if (!frame.contains(t, l)) top_line = Rectangle{0, 0, -1, -1};
  const CellWriter title_cells(low_byte(frame_attribute), page, top_line);
  for (int c = l + offset; c <= l + offset + length + 1; ++c) title_cells.put(kBlank, t, c);
  title_cells.put(selected.left_bracket, t, l + offset - 1);
  title_cells.put(selected.right_bracket, t, l + offset + length + 2);

  const int title_column = l + offset + 1;
  // The text is cut to the top line and substr takes the matching slice. For example, left 70,
  // cols 20 and 80 columns give a top line of 71 to 79. The title then starts at 74, so a
  // ten-character title shows only its first six characters.
  const int first = std::max(top_line.left, title_column);
  const int last = std::min(top_line.right, title_column + static_cast<int>(shown.size()) - 1);
  if (top_line.empty() || first > last) return;
  const std::string_view visible = shown.substr(static_cast<std::size_t>(first - title_column),
                                                static_cast<std::size_t>(last - first + 1));
  Vputsat(low_byte(frame_attribute), visible, low_byte(t), low_byte(first), page);
}
