// A 24-bit colour as the nearest colour a terminal has: itself on a direct-colour terminal
// (whose numbers below 16 stay the basic and bright colours), the 6x6x6 cube or the grey
// ramp of a 256-colour one, the nearest of the eight or sixteen basic colours otherwise. Colour
// numbers are curses's (1 red, 4 blue).
#pragma once

#include <cstdint>

namespace term {

// Colours at least this many: the terminal takes 0xRRGGBB as the colour number.
inline constexpr int kDirectColours = 1 << 24;

int colour_number(std::uint32_t rgb, int colours);

}  // namespace term
