// The window library: framed windows that save and restore what they cover, text output and
// cursor control inside a window, and numeric input fields. A window is named by its
// identifier (WID), the segment of its window record. Integers are 16-bit; attributes are
// 16-bit arguments of which the low byte is used.
#pragma once

#include <cstdint>
#include <string_view>

// Opens a window: saves the screen under the frame, draws frame, interior and title, and
// puts the cursor on the interior's top-left cell. Stops the program when memory runs out.
void Wopen(std::uint16_t& wid, const std::int16_t& frame_attribute,
           const std::int16_t& text_attribute, const std::int16_t& top, const std::int16_t& left,
           const std::int16_t& rows, const std::int16_t& cols, std::string_view title,
           const std::int16_t& frame_style, const std::int16_t& title_placement,
           const std::int16_t& bracket_style);
// Closes a window: restores the screen it covered and the cursor from before it opened.
void Wclose(const std::uint16_t& wid);
// Paints a frame ring, clears the interior and sets the title into the top line.
void Wframe(const std::int16_t& frame_attribute, const std::int16_t& text_attribute,
            const std::int16_t& top, const std::int16_t& left, const std::int16_t& rows,
            const std::int16_t& cols, std::string_view title, const std::int16_t& title_placement,
            const std::int16_t& bracket_style, const std::int16_t& frame_style);

// Writes a text at the window cursor, breaking lines at blanks.
void Wprint(const std::uint16_t& wid, std::string_view text);
// Blanks the cursor's row from the screen cursor to the interior's last column.
void Wcleol(const std::uint16_t& wid);
// Limits row and column from above, writes them back, and places both cursors there.
void Wsetcp(const std::uint16_t& wid, std::int16_t& row, std::int16_t& column);
// Carriage return: column 1 of the cursor's row.
void Wcrx(const std::uint16_t& wid);
// Line feed: one row down, or the interior scrolled up on the last row.
void Wlfx(const std::uint16_t& wid);
// Carriage return, then line feed.
void Wcrlf(const std::uint16_t& wid);

// Numeric input fields at the window cursor. status: 0 a value (an empty field gives 0),
// 1 cancelled with Esc, -1 rejected.
std::int16_t WgetI2(const std::uint16_t& wid, std::int16_t& status);
std::int32_t Wgeti4(const std::uint16_t& wid, std::int16_t& status);
float WgetR4(const std::uint16_t& wid, std::int16_t& status);
double WGETR8(const std::uint16_t& wid, std::int16_t& status);

// Signed integer input fields: as the fields above, and a minus may lead the digits.
// status: 0 a value (an empty field or a lone minus gives 0), 1 cancelled with Esc, -1 not a
// number, -2 a number outside the result's range.
std::int16_t WgetI2S(const std::uint16_t& wid, std::int16_t& status);
std::int32_t WgetI4S(const std::uint16_t& wid, std::int16_t& status);
std::int64_t WgetI8S(const std::uint16_t& wid, std::int16_t& status);
