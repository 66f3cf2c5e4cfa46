// Text of a real field 1PEw.d / 1PDw.d: scientific form with one digit before the point.
#pragma once

#include <cstddef>

namespace numtext::detail {

// Enough for any width and digit count an item can hold (both at most 255).
inline constexpr std::size_t kRealTextMax = 300;

// Writes the text of value for a field of the given width and digits after the point, with
// the given exponent letter ('E' or 'D'), into out (kRealTextMax characters); returns its
// length. The text is not justified; it may be longer than the width.
std::size_t real_text(double value, int width, int digits, char letter, char* out);

}  // namespace numtext::detail
