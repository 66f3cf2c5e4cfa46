// Draws the overview into display memory and the colour plane: the header, the picture
// (two bins a cell with half blocks, or one bin a cell in density characters on a terminal
// without colours), the box, the legend and the keys.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bin_stats.hpp"
#include "heat_scale.hpp"
#include "overview_bins.hpp"

namespace pc {
class Machine;
}

namespace overview {

// Screen rows the picture leaves for the header, the legend and the keys.
inline constexpr int kHeaderRow = 0;
inline constexpr int kPictureTop = 1;
inline constexpr int kRowsAround = 3;

// The box over the picture, in character cells of the picture.
struct Box {
  int top = 0;
  int left = 0;
  int rows = 1;
  int cols = 1;
};

struct Picture {
  const std::vector<BinStats>* bins = nullptr;
  BinLayout layout;
  Aggregate aggregate = Aggregate::MaxAbs;
  Scale scale = Scale::Linear;
  bool colours = true;  // half blocks and the colour plane; else density characters
  Box box;
  std::string header;  // the header's text
};

// Bin rows per character row: 2 with colours, 1 without.
inline int bins_per_cell(bool colours) {
  return colours ? 2 : 1;
}
// Character rows the picture of a layout takes.
int picture_rows(const BinLayout& layout, bool colours);

// The range of the aggregate's values over the bins.
ValueRange bin_range(const std::vector<BinStats>& bins, Aggregate aggregate);

void draw_picture(pc::Machine& machine, const Picture& picture);

}  // namespace overview
