#include "detail/real_text.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "detail/sixteen_digits.hpp"

namespace numtext::detail {
namespace {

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

// The second rounding, to keep significant digits: the next digit alone decides, and a
// carry out of the first digit raises the exponent.
std::uint64_t round_to(SixteenDigits& number, int keep) {
  if (keep >= kSignificant) return number.digits;
  // The kept digits and the deciding one; a division by a constant for the system's own
  // seven digits.
  int beyond = kSignificant - 1 - keep;  // digits after the deciding one
  std::uint64_t leading = keep == 7 ? number.digits / kPowersOfTen[kSignificant - 1 - 7]
                                    : number.digits / kPowersOfTen[beyond];
  std::uint64_t kept = leading / 10;
  if (leading % 10 >= 5 && ++kept == kPowersOfTen[keep]) {
    kept = kPowersOfTen[keep - 1];
    ++number.q;
  }
  return kept;
}

}  // namespace

std::size_t real_text(double value, int width, int digits, char letter, char* out) {
  std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  if ((bits & kExponentBits) == kExponentBits) return marker_text(bits, width, out);

  int keep = digits + 1;
  int shown = std::min(keep, kSignificant);
  SixteenDigits number{0, 0};  // either zero shows no sign
  std::uint64_t kept = 0;
  char* p = out;
  if ((bits & ~kSignBit) != 0) {
    if ((bits & kSignBit) != 0) *p++ = '-';
    number = sixteen_digits(std::fabs(value));
    kept = round_to(number, keep);
  }

  // d1 "." d2 ... d_keep, digits past the 16th being zeros.
  char* last = p + shown;  // the last shown digit, the point being p[1]
  for (char* d = last; d > p + 1; --d) {
    *d = static_cast<char>('0' + kept % 10);
    kept /= 10;
  }
  p[0] = static_cast<char>('0' + kept);
  p[1] = '.';
  p = last + 1;
  if (keep > kSignificant) {
    std::memset(p, '0', static_cast<std::size_t>(keep - kSignificant));
    p += keep - kSignificant;
  }

  // Exponents beyond two digits take three and drop the letter.
  int q = number.q;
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
