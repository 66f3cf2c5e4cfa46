/*
 * Turns a positive double into its kSignificant significant digits as one integer plus a decimal
 * exponent, by formatting it in scientific notation with to_chars and parsing the characters back.
 */
#include "detail/sixteen_digits.hpp"

#include <charconv>

namespace numtext::detail {

SixteenDigits sixteen_digits(double magnitude) {
  char text[32];
  const char* end = std::to_chars(text, text + sizeof text, magnitude,
                                  std::chars_format::scientific, kSignificant - 1)
                        .ptr;
  // text is "d.ddddddddddddddde+XX" with two or three exponent digits.
  SixteenDigits result{static_cast<std::uint64_t>(text[0] - '0'), 0};
  // The digits after the point sit at text[2] through text[kSignificant]; starting at 2 skips the
  // point at text[1].
  for (int i = 2; i < kSignificant + 1; ++i) {
    result.digits = result.digits * 10 + static_cast<std::uint64_t>(text[i] - '0');
  }
  const char* exponent = text + kSignificant + 2;  // the exponent's sign
  for (const char* p = exponent + 1; p < end; ++p) result.q = result.q * 10 + (*p - '0');
  if (*exponent == '-') result.q = -result.q;
  return result;
}

}  // namespace numtext::detail
