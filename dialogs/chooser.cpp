/*
 * Opens a framed window sized to the current text mode, hides the cursor, then loops until Enter
 * on an allowed line or Esc. Each round scrolls the list just enough to keep the highlight in
 * sight, draws the list and the hint row, reads one key and either moves the highlight, ends, or
 * keeps a refusal for the next draw only. The cursor is turned back on and the window closed
 * before the result is returned.
 */
#include "chooser.hpp"

#include <algorithm>
#include <cstdint>

#include "pc/screen_text.hpp"
#include "screen.hpp"
#include "window.hpp"

namespace chooser {

namespace {

constexpr std::uint8_t kPlain = 0x07;
constexpr std::uint8_t kHighlight = 0x70;
constexpr std::uint8_t kScanUp = 0x48, kScanDown = 0x50, kScanPgUp = 0x49, kScanPgDn = 0x51,
                       kScanHome = 0x47, kScanEnd = 0x4F;
constexpr std::int16_t kEnter = 0x0D, kEsc = 0x1B;
constexpr std::string_view kHint = "Enter: view   Esc: quit";

// Text rows of the current mode: the BIOS keeps rows - 1 at 40:84h; 25 where it is unset.
int screen_rows() {
  std::uint16_t word = 0;
  Mpeek(0x84, 0x40, word);
  // Only the low byte of the word at 40:84h holds rows less one: a byte of 24 gives 25 rows, and a
  // byte of 0 gives 25 as well.
  const int last_row = word & 0xFF;
  return last_row == 0 ? 25 : last_row + 1;
}

// The screen codes in width cells: a grave accent or NUL would end the text early, and a
// control code would move the cursor.
std::string cells(std::string_view text, std::size_t width) {
  std::string out(width, ' ');
  for (std::size_t i = 0; i < std::min(width, text.size()); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    out[i] = c == '`' ? '\'' : c < 0x20 ? static_cast<char>(pc::kNoGlyph) : static_cast<char>(c);
  }
  // A cut text marks its last cell with '>': "abcdef" in 4 cells becomes "abc>". A shorter text is
  // padded with blanks.
  if (text.size() > width && width > 0) out[width - 1] = '>';
  return out;
}

struct Geometry {
  int top = 0, left = 0, rows = 0, cols = 0;  // the window's frame corner and interior
  int list_rows = 0;
};

Geometry layout(const std::vector<std::string>& lines, int columns, int rows) {
  // The width never drops below the hint plus 12 cells, 35 in all, which leaves room for the
  // position beside the hint.
  std::size_t longest = kHint.size() + 12;
  for (const std::string& line : lines) longest = std::max(longest, line.size());
  Geometry g;
  g.cols = std::min(static_cast<int>(longest) + 2, columns - 2);
  // Frame, a blank row and the hint row around the list.
  g.list_rows = std::max(1, std::min(static_cast<int>(lines.size()), rows - 4));
  // Interior rows are the list rows plus the blank row and the hint row. With 25 screen rows and
  // 30 lines, list_rows is 21, rows is 23, and top is (25 - 25) / 2 = 0.
  g.rows = g.list_rows + 2;
  g.top = (rows - (g.rows + 2)) / 2;
  g.left = (columns - (g.cols + 2)) / 2;
  return g;
}

// The list, and the hint row: the keys and the position, or the refusal of the last Enter.
void draw(const Geometry& g, const std::vector<std::string>& lines, std::size_t first,
          std::size_t chosen, std::uint8_t page, std::string_view refusal) {
  // Each row draws a blank, the cells, and another blank: one more cell than the interior holds.
  const auto width = static_cast<std::size_t>(g.cols - 2);
  for (int k = 0; k < g.list_rows; ++k) {
    const std::size_t index = first + static_cast<std::size_t>(k);
    const std::string text =
        " " + cells(index < lines.size() ? lines[index] : std::string(), width) + " ";
    const auto row = static_cast<std::uint8_t>(g.top + 1 + k);
    const auto column = static_cast<std::uint8_t>(g.left + 1);
    Vputsat(index == chosen ? kHighlight : kPlain, text, row, column, page);
  }
  const std::string position = std::to_string(chosen + 1) + " of " + std::to_string(lines.size());
  std::string hint = " " + cells(refusal.empty() ? kHint : refusal, width);
  // The position is right-aligned over the hint's padding only when it cannot overlap the hint.
  // With width 35, "3 of 30" needs 7 + 23 + 2 = 32 cells, so it fits.
  if (refusal.empty() && position.size() + kHint.size() + 2 <= width)
    hint.replace(hint.size() - position.size(), position.size(), position);
  Vputsat(kPlain, hint + " ", static_cast<std::uint8_t>(g.top + g.rows),
          static_cast<std::uint8_t>(g.left + 1), page);
}

}  // namespace

std::optional<std::size_t> choose(std::string_view title, const std::vector<std::string>& lines,
                                  const std::vector<std::string>& refusals, std::size_t start) {
  // An empty list returns before any window opens.
  if (lines.empty()) return std::nullopt;
  std::int16_t mode = 0, columns = 0, page = 0;
  Vgetmode(mode, columns, page);
  const Geometry g = layout(lines, columns, screen_rows());
  const auto active = static_cast<std::uint8_t>(page);

  std::uint16_t wid = 0;
  const std::int16_t attribute = kPlain, style = 1, centred = 1, brackets = 1;
  // The title is cut to at most g.cols - 6 cells, and a cut title ends in '>'.
  Wopen(wid, attribute, attribute, static_cast<std::int16_t>(g.top),
        static_cast<std::int16_t>(g.left), static_cast<std::int16_t>(g.rows),
        static_cast<std::int16_t>(g.cols),
        cells(title, std::min(title.size(), static_cast<std::size_t>(g.cols - 6))), style, centred,
        brackets);
  Vcuroff();

  const std::size_t last = lines.size() - 1;
  const auto page_size = static_cast<std::size_t>(g.list_rows);
  // A start past the end highlights the last line.
  std::size_t chosen = std::min(start, last);
  std::size_t first = 0;
  std::optional<std::size_t> result;
  std::string_view refusal;
  for (bool done = false; !done;) {
    if (chosen < first) first = chosen;
    if (chosen >= first + page_size) first = chosen - page_size + 1;
    draw(g, lines, first, chosen, active, refusal);
    // A refusal shows for one draw only; the next key clears it.
    refusal = {};
    std::int16_t scan = 0, character = 0;
    Kgetkey(scan, character);
    // refusals may be shorter than lines, and lines past its end can always be chosen.
    if (character == kEnter && chosen < refusals.size() && !refusals[chosen].empty()) {
      refusal = refusals[chosen];
    } else if (character == kEnter) {
      result = chosen;
      done = true;
    } else if (character == kEsc) {
      done = true;
    } else if (character == 0) {
      switch (scan) {
        case kScanUp:
          chosen = chosen == 0 ? 0 : chosen - 1;
          break;
        case kScanDown:
          chosen = std::min(last, chosen + 1);
          break;
        case kScanPgUp:
          chosen = chosen < page_size ? 0 : chosen - page_size;
          break;
        case kScanPgDn:
          chosen = std::min(last, chosen + page_size);
          break;
        case kScanHome:
          chosen = 0;
          break;
        case kScanEnd:
          chosen = last;
          break;
        default:
          break;
      }
    }
  }
  Vcuron();
  Wclose(wid);
  return result;
}

}  // namespace chooser
