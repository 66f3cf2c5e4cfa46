// The window library for C++ hosts: framed windows that save and restore what they cover,
// text output and cursor control inside a window, and numeric input fields. A window is named
// by its identifier (WID). Integers are 16-bit; attributes are 16-bit arguments of which the
// low byte is used. Texts end at their first grave accent (`) or NUL, or at the view's end.
// The first call takes the terminal, which stays until the program exits; without a
// terminal every call does nothing (an input field then reports 1, cancelled).
#pragma once

#include <matview/export.h>

#include <cstdint>
#include <string_view>

// Opens a window: saves the screen under the frame, draws frame, interior and title, and
// puts the cursor on the interior's top-left cell. Stops the program when memory runs out.
MATVIEW_API void Wopen(std::uint16_t& wid, const std::int16_t& frame_attribute,
                       const std::int16_t& text_attribute, const std::int16_t& top,
                       const std::int16_t& left, const std::int16_t& rows, const std::int16_t& cols,
                       std::string_view title, const std::int16_t& frame_style,
                       const std::int16_t& title_placement, const std::int16_t& bracket_style);
// Closes a window: restores the screen it covered and the cursor from before it opened.
MATVIEW_API void Wclose(const std::uint16_t& wid);

// Writes a text at the window cursor, breaking lines at blanks.
MATVIEW_API void Wprint(const std::uint16_t& wid, std::string_view text);
// Blanks the cursor's row from the screen cursor to the interior's last column.
MATVIEW_API void Wcleol(const std::uint16_t& wid);
// Limits row and column from above, writes them back, and places both cursors there.
MATVIEW_API void Wsetcp(const std::uint16_t& wid, std::int16_t& row, std::int16_t& column);
// Carriage return: column 1 of the cursor's row.
MATVIEW_API void Wcrx(const std::uint16_t& wid);
// Line feed: one row down, or the interior scrolled up on the last row.
MATVIEW_API void Wlfx(const std::uint16_t& wid);
// Carriage return, then line feed.
MATVIEW_API void Wcrlf(const std::uint16_t& wid);

// Numeric input fields at the window cursor. status: 0 a value (an empty field gives 0),
// 1 cancelled with Esc, -1 rejected.
MATVIEW_API std::int16_t WgetI2(const std::uint16_t& wid, std::int16_t& status);
MATVIEW_API std::int32_t Wgeti4(const std::uint16_t& wid, std::int16_t& status);
MATVIEW_API float WgetR4(const std::uint16_t& wid, std::int16_t& status);
MATVIEW_API double WGETR8(const std::uint16_t& wid, std::int16_t& status);
