// The grid's Find keys: / asks for a query and goes to the first match from the highlighted
// element in reading order, n and N to the next and previous one, M, m and A to the
// largest, smallest and largest absolute value. A long scan shows its progress and Esc
// stops it, the highlight staying where it was.
#pragma once

#include "compare.hpp"
#include "find_scan.hpp"
#include "statistics.hpp"

namespace fit {

class GridView;

void find_prompt(GridView& grid);
void find_again(GridView& grid, bool backward);
void go_to_extreme(GridView& grid, Extreme extreme);

// ] and [ in compare mode: the next or previous element that differs, wrapping.
void go_to_difference(GridView& grid, bool backward);

// The figures of the statistics window, over the given rectangle; none when Esc stopped it
// or the source failed (the grid then says so).
std::optional<Statistics> watched_statistics(GridView& grid, const Rect& rect, const char* what);
// The same for the differences from the compared matrix.
std::optional<DifferenceStatistics> watched_differences(GridView& grid);

}  // namespace fit
