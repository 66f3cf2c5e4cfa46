// Screen and keyboard primitives: cursor, keys, attributes and text output on the
// 80 x 25 text screen of the current machine. Every argument is a reference with the
// documented width; a text ends at its first grave accent or NUL, or at the end of the view.
#pragma once

#include <cstdint>
#include <string_view>

// Places the cursor of the page at (row, column).
void Vsetcur(const std::uint8_t& row, const std::uint8_t& column, const std::uint8_t& page);
// Reports the cursor position of the page (only the first byte of each output is written).
void Vgetcur(std::uint8_t& row, std::uint8_t& column, const std::uint8_t& page);
// Reports the video mode, the number of text columns and the active page.
void Vgetmode(std::int16_t& mode, std::int16_t& columns, std::int16_t& page);
// Blanks the active page with the attribute of the cell under its cursor.
void Vcls();
// Saves the cursor shape, then hides the cursor.
void Vcuroff();
// Gives the cursor the shape saved by the last Vcuroff (0 before any).
void Vcuron();
// result = attribute with foreground and background colours swapped.
void Vrevattr(const std::uint8_t& attribute, std::int16_t& result);
// Waits for the next key and delivers its scan code and character code.
void Kgetkey(std::int16_t& scan, std::int16_t& character);
// waiting = 1 when a key waits to be read by Kgetkey, else 0; never waits, takes nothing.
void Kcheckkey(std::int16_t& waiting);
// Writes the text's characters from the page 0 cursor, keeping the cells' attributes.
void Vputs(std::string_view text);
// As Vputs, and gives every written cell the attribute.
void Vputsa(const std::uint8_t& attribute, std::string_view text);
// Writes the character with the attribute under the page's cursor; the cursor stays.
void Vputc(const std::uint8_t& attribute, const std::uint8_t& character, const std::uint8_t& page);
// Places the page's cursor at (row, column) and writes there as Vputc.
void Vputcat(const std::uint8_t& attribute, const std::uint8_t& character, const std::uint8_t& row,
             const std::uint8_t& column, const std::uint8_t& page);
// Places the page's cursor at (row, column), then writes the text cell by cell with the attribute.
void Vputsat(const std::uint8_t& attribute, std::string_view text, const std::uint8_t& row,
             const std::uint8_t& column, const std::uint8_t& page);
// As Vputsat, starting at the cursor of the active page.
void Vputsb(const std::uint8_t& attribute, std::string_view text);
// Scrolls the rectangle of the active page up by lines rows (0 blanks it).
void Vscroll(const std::uint8_t& lines, const std::uint8_t& attribute, const std::uint8_t& top,
             const std::uint8_t& left, const std::uint8_t& bottom, const std::uint8_t& right);
// value = the 16-bit word at segment:offset.
void Mpeek(const std::uint16_t& offset, const std::uint16_t& segment, std::uint16_t& value);
