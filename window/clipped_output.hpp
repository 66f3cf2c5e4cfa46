// Where a window's text routines may write: the on-screen part of its frame rectangle, the
// cells Wopen saved and Wclose restores. A window that does not fit the screen (rows or
// columns below 1, a rectangle partly off the screen, a cursor outside it) thus never
// writes on the screen around it or into other display pages.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame_geometry.hpp"

namespace window::detail {

Rectangle clip_rectangle(std::uint16_t wid);

// Writes the characters rightwards from screen position (row, column) with the attribute,
// skipping those outside the clip, and leaves the screen cursor just after the last one.
// Returns that column.
int put_clipped(std::string_view characters, std::uint8_t attribute, std::uint8_t page, int row,
                int column, const Rectangle& clip);

}  // namespace window::detail
