// Text of an integer field Iw: optional "-", then the digits of the magnitude.
#pragma once

#include <cstddef>
#include <cstdint>

namespace numtext::detail {

inline constexpr std::size_t kIntegerTextMax = 11;  // "-2147483648"

// Writes the text into out (kIntegerTextMax characters) and returns its length.
std::size_t integer_text(std::int32_t value, char* out);

}  // namespace numtext::detail
