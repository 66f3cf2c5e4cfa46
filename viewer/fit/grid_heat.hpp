// Heat colours in the grid: each shown cell's background is its value's colour on the
// overview's scale, the text in black or white, whichever reads on it. The range is the
// whole matrix's when a pass over all of it computed it, else the shown cells'.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "heat_scale.hpp"

namespace pc {
class Machine;
}

namespace fit {

// A shown cell: where its text stands on the screen (width 0: coloured not, counted in the
// range), and its value (none for a cell not read or masked: it keeps its attribute).
struct HeatCell {
  int row = 0;
  int column = 0;
  int width = 0;
  std::optional<double> value;
};

// Colours the cells in the colour plane, over what display memory holds now.
void paint_heat(pc::Machine& machine, const std::vector<HeatCell>& cells, overview::Scale scale,
                const std::optional<overview::ValueRange>& whole);

}  // namespace fit
