/*
 * Paints heat backgrounds into the colour plane. The value range comes from the whole matrix when
 * given, else from every passed cell with a value. Each valued cell's span then gets its level's
 * colour, with contrasting text.
 */
#include "grid_heat.hpp"

#include <cmath>

#include "pc/machine.hpp"

namespace fit {

void paint_heat(pc::Machine& machine, const std::vector<HeatCell>& cells, overview::Scale scale,
                const std::optional<overview::ValueRange>& whole) {
  overview::ValueRange range;
  if (whole) {
    range = *whole;
  } else {
    for (const HeatCell& cell : cells)
      if (cell.value) range.add(*cell.value);
  }
  const overview::HeatScale heat(scale, range);
  pc::ColourPlane& plane = machine.colour_plane();
  // Earlier colours are cleared, so cells that have no value now show their plain attribute.
  plane.clear();
  const int columns = machine.columns();
  for (const HeatCell& cell : cells) {
    if (!cell.value) continue;
    // NaN gets its own colour, not a level.
    const pc::Rgb background = std::isnan(*cell.value)
                                   ? overview::kNanColour
                                   : overview::level_colour(heat.level(*cell.value), scale);
    const pc::CellColours colours{overview::contrasting(background), background};
    // A span is cut at the screen's last column.
    for (int c = cell.column; c < cell.column + cell.width && c < columns; ++c)
      plane.set(cell.row, c, columns, machine.cell(0, cell.row, c), colours);
  }
}

}  // namespace fit
