// The classic drawing routines over any cells: the grid's redraw, the highlight's move, a
// plain repaint and the status text. dcdraw, dcmove, dcplain and dcstat are these over
// dcview's arrays.
#pragma once

#include <cstdint>

#include "dc_cell.hpp"
#include "dc_navigate.hpp"

namespace dc::detail {

void draw_grid(const Grid& grid, const View& view, std::uint16_t WIDGRID, char* LINEBUF);
void move_highlight(const Grid& grid, const View& view, std::uint16_t WIDGRID, std::int16_t PREVROW,
                    std::int16_t PREVCOL);
void plain_cell(const Grid& grid, const View& view, std::uint16_t WIDGRID);
// "R: row C: column" of the highlighted cell, as labels.
void show_status(std::int64_t row_label, std::int64_t col_label, std::uint16_t WIDHEAD);

}  // namespace dc::detail
