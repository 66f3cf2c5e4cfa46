#include "detail/real_text.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace numtext::detail {
namespace {

constexpr int kSignificant = 16;  // digits of the first rounding
constexpr std::uint64_t kSignBit = 0x8000000000000000;
constexpr std::uint64_t kExponentBits = 0x7FF0000000000000;
constexpr std::uint64_t kFractionBits = 0x000FFFFFFFFFFFFF;
// The one "indefinite" pattern: sign and quiet bit set, nothing else in the fraction.
constexpr std::uint64_t kIndefinite = 0xFFF8000000000000;

// Infinities and not-a-numbers: a five-character marker, then periods up to the width.
std::size_t marker_text(std::uint64_t bits, int width, char* out) {
  const char* marker = (bits & kFractionBits) == 0 ? "1#INF"
                       : bits == kIndefinite       ? "1#IND"
                                                   : "1#NAN";
  std::memcpy(out, marker, 5);
  std::size_t length = std::max<std::size_t>(5, static_cast<std::size_t>(width));
  std::memset(out + 5, '.', length - 5);
  return length;
}

// The magnitude rounded to the nearest 16 significant digits (the digits d1..d16) and the
// exponent q of d1.d2...d16 x 10^q. std::to_chars with a precision rounds exactly.
int sixteen_digits(double magnitude, char* digits) {
  char text[32];
  const char* end = std::to_chars(text, text + sizeof text, magnitude,
                                  std::chars_format::scientific, kSignificant - 1)
                        .ptr;
  // text is "d.ddddddddddddddde+XX" with two or three exponent digits.
  digits[0] = text[0];
  std::memcpy(digits + 1, text + 2, kSignificant - 1);
  const char* exponent = text + 2 + (kSignificant - 1) + 1;  // past the 'e'
  bool negative = exponent[0] == '-';
  int q = 0;
  for (const char* p = exponent + 1; p < end; ++p) q = q * 10 + (*p - '0');
  return negative ? -q : q;
}

}  // namespace

std::size_t real_text(double value, int width, int digits, char letter, char* out) {
  std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  if ((bits & kExponentBits) == kExponentBits) return marker_text(bits, width, out);

  char significant[kSignificant];
  int q = 0;
  bool negative = false;
  if ((bits & ~kSignBit) == 0) {
    std::memset(significant, '0', sizeof significant);  // either zero shows no sign
  } else {
    negative = (bits & kSignBit) != 0;
    q = sixteen_digits(std::fabs(value), significant);
  }

  // Second rounding, to digits + 1 significant digits: the next digit alone decides, and a
  // carry out of the first digit raises the exponent.
  int keep = digits + 1;
  if (keep < kSignificant && significant[keep] >= '5') {
    int i = keep - 1;
    while (i >= 0 && significant[i] == '9') significant[i--] = '0';
    if (i >= 0) {
      ++significant[i];
    } else {
      significant[0] = '1';
      ++q;
    }
  }

  char* p = out;
  if (negative) *p++ = '-';
  *p++ = significant[0];
  *p++ = '.';
  int shown = std::min(keep, kSignificant);
  std::memcpy(p, significant + 1, static_cast<std::size_t>(shown - 1));
  p += shown - 1;
  if (keep > kSignificant) {
    std::memset(p, '0', static_cast<std::size_t>(keep - kSignificant));
    p += keep - kSignificant;
  }

  // Exponents beyond two digits take three and drop the letter.
  int magnitude = q < 0 ? -q : q;
  bool wide = magnitude > 99;
  if (!wide) *p++ = letter;
  *p++ = q < 0 ? '-' : '+';
  if (wide) *p++ = static_cast<char>('0' + magnitude / 100);
  *p++ = static_cast<char>('0' + magnitude / 10 % 10);
  *p++ = static_cast<char>('0' + magnitude % 10);
  return static_cast<std::size_t>(p - out);
}

}  // namespace numtext::detail
