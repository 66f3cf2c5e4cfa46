/*
 * Draws the overview screen into the machine's text page: header, picture from kPictureTop, a box
 * over it, a legend on the second-last row and a key line on the last. One HeatScale, built from
 * all bins under the chosen aggregate, serves every bin, the box and the legend. With colours,
 * each character cell holds two bin rows; without colours, one bin row per cell, as a density
 * character.
 */
#include "overview_picture.hpp"

#include <algorithm>
#include <cmath>

#include "pc/machine.hpp"

namespace overview {

namespace {

constexpr std::uint8_t kNormal = 0x07;
constexpr std::uint8_t kBright = 0x0F;
constexpr std::uint8_t kReverse = 0x70;
constexpr std::uint8_t kUpperHalf = 0xDF;
constexpr std::uint8_t kFull = 0xDB;
constexpr pc::Rgb kUnseen = 0x000000;

// How one bin shows: a colour, and a density step for terminals without colours.
struct Shade {
  pc::Rgb colour = kUnseen;
  std::uint8_t character = ' ';
};

// Writes words with the character in the low byte to page 0 of the machine's screen. Writes
// outside the rows, or outside the column count read at construction, are dropped.
class Painter {
 public:
  Painter(pc::Machine& machine) : m_(machine), columns_(machine.columns()) {}

  void put(int row, int column, std::uint8_t character, std::uint8_t attribute) {
    if (row < 0 || row >= m_.rows() || column < 0 || column >= columns_) return;
    m_.set_word(m_.page_segment(0), m_.cell_offset(row, column), word(character, attribute));
  }
  void put_coloured(int row, int column, std::uint8_t character, pc::CellColours colours) {
    if (row < 0 || row >= m_.rows() || column < 0 || column >= columns_) return;
    put(row, column, character, kNormal);
    m_.colour_plane().set(row, column, columns_, word(character, kNormal), colours);
  }
  // Text from the column, cut at the screen's edge; returns the column after it.
  int text(int row, int column, const std::string& s, std::uint8_t attribute) {
    for (char c : s) put(row, column++, static_cast<std::uint8_t>(c), attribute);
    return column;
  }
  void blank_row(int row, std::uint8_t attribute) {
    for (int c = 0; c < columns_; ++c) put(row, c, ' ', attribute);
  }
  int columns() const { return columns_; }
  int rows() const { return m_.rows(); }

 private:
  static std::uint16_t word(std::uint8_t character, std::uint8_t attribute) {
    return static_cast<std::uint16_t>(character | (attribute << 8));
  }
  pc::Machine& m_;
  int columns_;
};

// A bin nothing was seen in stays black and blank. Presence aggregates show as present or absent,
// and a bin with no value (only NaNs) shows the NaN colour and N. Other values take their step's
// colour and shade.
Shade shade_of(const BinStats& bin, Aggregate aggregate, const HeatScale& heat) {
  if (bin.count == 0) return {};
  const std::optional<double> value = aggregate_value(bin, aggregate);
  if (is_presence(aggregate)) {
    const bool present = value.value_or(0) != 0;
    return {present ? kPresentColour : kAbsentColour, present ? kFull : std::uint8_t{' '}};
  }
  if (!value) return {kNanColour, 'N'};
  const int level = heat.level(*value);
  return {level_colour(level, heat.scale()), density_character(level)};
}

// Draws only the box's edge cells, with its top counted in picture rows, clipped to the rows and
// bin columns the picture drew.
void draw_box(Painter& p, const Picture& picture, const HeatScale& heat, int rows, int cols) {
  const Box& b = picture.box;
  const int top = kPictureTop + b.top;
  const int bottom = top + b.rows - 1;
  const int right = b.left + b.cols - 1;
  // The glyph follows the box's shape: one cell, a single row, a single column, or the corners,
  // horizontal edges and sides of a full frame.
  const auto corner = [&](int r, int c) -> std::uint8_t {
    if (b.rows == 1 && b.cols == 1) return 0xFE;
    if (b.rows == 1) return 0xC4;
    if (b.cols == 1) return 0xB3;
    if (r == top) return c == b.left ? 0xDA : c == right ? 0xBF : 0xC4;
    if (r == bottom) return c == b.left ? 0xC0 : c == right ? 0xD9 : 0xC4;
    return 0xB3;
  };
  for (int r = top; r <= bottom; ++r) {
    for (int c = b.left; c <= right; ++c) {
      const bool edge = r == top || r == bottom || c == b.left || c == right;
      if (!edge || r - kPictureTop >= rows || c >= cols) continue;
      if (picture.colours) {
        // The line in a colour that reads on the bin it crosses.
        pc::CellColours colours{0xFFFFFF, 0x000000};
        // The cell's upper bin: picture row p holds bin rows 2p and 2p + 1, and bin columns match
        // screen columns. An index past the bins keeps white on black.
        const std::size_t bin =
            static_cast<std::size_t>(2 * (r - kPictureTop) * picture.layout.cols.bins + c);
        if (bin < picture.bins->size()) {
          colours.background = shade_of((*picture.bins)[bin], picture.aggregate, heat).colour;
          colours.foreground = contrasting(colours.background);
        }
        p.put_coloured(r, c, corner(r, c), colours);
      } else {
        p.put(r, c, corner(r, c), kBright);
      }
    }
  }
}

// The column tracks the next free cell: each swatch takes one cell, and text returns the column
// after it. Presence shows two swatches; otherwise the low end, one swatch per step, the high end
// and the NaN swatch follow.
void draw_legend(Painter& p, const Picture& picture, const HeatScale& heat, const ValueRange& range,
                 int row) {
  p.blank_row(row, kNormal);
  int column = 1;
  const auto swatch = [&](pc::Rgb colour, std::uint8_t density) {
    if (picture.colours) {
      p.put_coloured(row, column++, ' ', {colour, colour});
    } else {
      p.put(row, column++, density, kNormal);
    }
  };
  if (is_presence(picture.aggregate)) {
    swatch(kPresentColour, kFull);
    column = p.text(row, column, " present  ", kNormal);
    swatch(kAbsentColour, ' ');
    p.text(row, column, " absent", kNormal);
    return;
  }
  if (!range.any) {
    p.text(row, column, "no finite values", kNormal);
    return;
  }
  column = p.text(row, column, legend_number(heat.level_value(0)) + " ", kNormal);
  for (int level = 0; level < kLevels; ++level)
    swatch(level_colour(level, picture.scale), density_character(level));
  column = p.text(row, column, " " + legend_number(heat.level_value(1)), kNormal);
  column = p.text(row, column, "   ", kNormal);
  swatch(kNanColour, 'N');
  p.text(row, column, " NaN only", kNormal);
}

}  // namespace

// Rounds up: with bins_per_cell giving 2, 41 bin rows take 21 character rows.
int picture_rows(const BinLayout& layout, bool colours) {
  const int per = bins_per_cell(colours);
  return static_cast<int>((layout.rows.bins + per - 1) / per);
}

ValueRange bin_range(const std::vector<BinStats>& bins, Aggregate aggregate) {
  ValueRange range;
  for (const BinStats& bin : bins) {
    // Presence aggregates stop at once and leave the range empty; their legend does not use it.
    if (is_presence(aggregate)) break;
    if (const std::optional<double> v = aggregate_value(bin, aggregate)) {
      range.add(*v);
      // Log |x| reaches down to the smallest magnitude any bin holds.
      if (bin.min_abs_nonzero < range.min_abs_nonzero && std::isfinite(bin.min_abs_nonzero) &&
          aggregate == Aggregate::MaxAbs)
        range.min_abs_nonzero = bin.min_abs_nonzero;
    }
  }
  return range;
}

void draw_picture(pc::Machine& machine, const Picture& picture) {
  Painter p(machine);
  machine.colour_plane().clear();
  const int height = p.rows();
  // The header, reversed across the screen.
  p.blank_row(kHeaderRow, kReverse);
  p.text(kHeaderRow, 1,
         picture.header.substr(0, static_cast<std::size_t>(std::max(0, p.columns() - 2))),
         kReverse);

  const std::vector<BinStats>& bins = *picture.bins;
  const ValueRange range = bin_range(bins, picture.aggregate);
  const HeatScale heat(picture.scale, range);
  const auto bin_cols = static_cast<int>(picture.layout.cols.bins);
  const auto bin_rows = static_cast<int>(picture.layout.rows.bins);
  const int rows = picture_rows(picture.layout, picture.colours);
  const auto shade = [&](int br, int bc) {
    return shade_of(bins[static_cast<std::size_t>(br * bin_cols + bc)], picture.aggregate, heat);
  };
  // Every picture row the screen has room for is blanked first, so rows below the picture lose
  // what an earlier frame drew there.
  for (int r = 0; r < height - kRowsAround; ++r) {
    const int row = kPictureTop + r;
    p.blank_row(row, kNormal);
    if (r >= rows) continue;
    for (int c = 0; c < bin_cols && c < p.columns(); ++c) {
      if (picture.colours) {
        const Shade upper = shade(2 * r, c);
        // The last cell row of an odd number of bin rows has no lower bin, so its lower half stays
        // black.
        const pc::Rgb lower = 2 * r + 1 < bin_rows ? shade(2 * r + 1, c).colour : kUnseen;
        p.put_coloured(row, c, kUpperHalf, {upper.colour, lower});
      } else {
        p.put(row, c, shade(r, c).character, kNormal);
      }
    }
  }
  draw_box(p, picture, heat, rows, bin_cols);
  draw_legend(p, picture, heat, range, height - 2);
  p.blank_row(height - 1, kNormal);
  p.text(height - 1, 1,
         "Arrows box  +/- zoom  Home/End  Enter grid  A aggregate  C scale  O/Esc back", kNormal);
}

}  // namespace overview
