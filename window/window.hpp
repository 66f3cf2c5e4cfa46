// The window library: framed windows that save and restore what they cover, text output and
// cursor control inside a window, and numeric input fields. A window is named by its
// identifier (WID), the segment of its window record. Integers are 16-bit; attributes are
// 16-bit arguments of which the low byte is used. The host calls are declared in the public
// header; Wframe is the library's own.
#pragma once

#include <cstdint>
#include <matview/window.hpp>
#include <string_view>

// Paints a frame ring, clears the interior and sets the title into the top line.
void Wframe(const std::int16_t& frame_attribute, const std::int16_t& text_attribute,
            const std::int16_t& top, const std::int16_t& left, const std::int16_t& rows,
            const std::int16_t& cols, std::string_view title, const std::int16_t& title_placement,
            const std::int16_t& bracket_style, const std::int16_t& frame_style);

// Signed integer input fields: as the numeric input fields, and a minus may lead the digits.
// status: 0 a value (an empty field or a lone minus gives 0), 1 cancelled with Esc, -1 not a
// number, -2 a number outside the result's range.
std::int16_t WgetI2S(const std::uint16_t& wid, std::int16_t& status);
std::int32_t WgetI4S(const std::uint16_t& wid, std::int16_t& status);
std::int64_t WgetI8S(const std::uint16_t& wid, std::int16_t& status);
