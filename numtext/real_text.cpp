#include "detail/real_text.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "detail/powers_of_five.hpp"
#include "detail/scaled_product.hpp"

namespace numtext::detail {
namespace {

constexpr int kSignificant = 16;  // digits of the first rounding
constexpr std::uint64_t kSignBit = 0x8000000000000000;
constexpr std::uint64_t kExponentBits = 0x7FF0000000000000;
constexpr std::uint64_t kFractionBits = 0x000FFFFFFFFFFFFF;
// The one "indefinite" pattern: sign and quiet bit set, nothing else in the fraction.
constexpr std::uint64_t kIndefinite = 0xFFF8000000000000;

constexpr std::uint64_t kPowersOfTen[] = {1,
                                          10,
                                          100,
                                          1000,
                                          10000,
                                          100000,
                                          1000000,
                                          10000000,
                                          100000000,
                                          1000000000,
                                          10000000000,
                                          100000000000,
                                          1000000000000,
                                          10000000000000,
                                          100000000000000,
                                          1000000000000000,
                                          10000000000000000};
constexpr std::uint64_t kSixteenDigitsMin = kPowersOfTen[kSignificant - 1];
constexpr std::uint64_t kSixteenDigitsEnd = kPowersOfTen[kSignificant];

// A magnitude rounded to 16 significant digits: digits x 10^(q - 15), with
// 10^15 <= digits < 10^16, so q is the exponent of d1.d2...d16 x 10^q.
struct SixteenDigits {
  std::uint64_t digits;
  int q;
};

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

// magnitude x 10^(15 - q) from the 192-bit product of the binary significand and a power of
// five, rounded to the nearest integer. The decimal exponent q is first estimated from the
// binary one and corrected when the integer part falls outside 16 digits. Returns false when
// the product lies too close to a rounding boundary to decide.
bool sixteen_digits_from_product(double magnitude, SixteenDigits& result) {
  std::uint64_t bits = std::bit_cast<std::uint64_t>(magnitude);
  std::uint64_t exponent_field = bits >> 52;
  std::uint64_t significand = bits & kFractionBits;
  int binary_exponent = -1074;
  if (exponent_field != 0) {
    significand |= kFractionBits + 1;
    binary_exponent = static_cast<int>(exponent_field) - 1075;
  }
  int shift = std::countl_zero(significand);
  std::uint64_t m = significand << shift;  // magnitude = m x 2^e, top bit of m set
  int e = binary_exponent - shift;

  // log2(magnitude) >= e + 63 + (m / 2^63 - 1), in 20 fraction bits, times log10(2).
  std::int64_t log2_estimate =
      (static_cast<std::int64_t>(e + 63) << 20) + static_cast<std::int64_t>((m << 1) >> 44);
  int q = static_cast<int>((log2_estimate * 315652) >> 40);

  for (int attempt = 0; attempt < 3; ++attempt) {
    int k = kSignificant - 1 - q;
    if (k < kMinPowerOfFive || k > kMaxPowerOfFive) return false;
    const PowerOfFive& power = power_of_five(k);
    Product192 x = multiply(m, power);
    // magnitude x 10^k = x x 2^(binary exponent of the power + e + k).
    int fraction_bits = -(power.binary_exponent + e + k);
    if (fraction_bits < 129 || fraction_bits > 191) return false;
    std::uint64_t integer = x.x2 >> (fraction_bits - 128);
    if (integer >= kSixteenDigitsEnd) {
      ++q;
      continue;
    }
    if (integer < kSixteenDigitsMin) {
      --q;
      continue;
    }
    bool exact = k >= 0 && k <= kLastExactPowerOfFive;
    switch (round_product(x, fraction_bits, exact, (integer & 1) != 0)) {
      case Rounding::Undecided:
        return false;
      case Rounding::Up:
        if (++integer == kSixteenDigitsEnd) {
          integer = kSixteenDigitsMin;
          ++q;
        }
        break;
      case Rounding::Down:
        break;
    }
    result = {integer, q};
    return true;
  }
  return false;
}

// The same from the standard library's exact conversion with a precision.
SixteenDigits sixteen_digits_from_text(double magnitude) {
  char text[32];
  const char* end = std::to_chars(text, text + sizeof text, magnitude,
                                  std::chars_format::scientific, kSignificant - 1)
                        .ptr;
  // text is "d.ddddddddddddddde+XX" with two or three exponent digits.
  SixteenDigits result{static_cast<std::uint64_t>(text[0] - '0'), 0};
  for (int i = 2; i < kSignificant + 1; ++i) {
    result.digits = result.digits * 10 + static_cast<std::uint64_t>(text[i] - '0');
  }
  const char* exponent = text + kSignificant + 2;  // the exponent's sign
  for (const char* p = exponent + 1; p < end; ++p) result.q = result.q * 10 + (*p - '0');
  if (*exponent == '-') result.q = -result.q;
  return result;
}

SixteenDigits sixteen_digits(double magnitude) {
  SixteenDigits result;
  if (sixteen_digits_from_product(magnitude, result)) return result;
  return sixteen_digits_from_text(magnitude);
}

// The second rounding, to keep significant digits: the next digit alone decides, and a
// carry out of the first digit raises the exponent.
std::uint64_t round_to(SixteenDigits& number, int keep) {
  if (keep >= kSignificant) return number.digits;
  int dropped = kSignificant - 1 - keep;
  // One division by a constant for the system's own seven digits.
  std::uint64_t leading = keep == 7 ? number.digits / kPowersOfTen[kSignificant - 1 - 7]
                                    : number.digits / kPowersOfTen[dropped];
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
  char* last = p + shown;  // one past the last shown digit, counting the point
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
