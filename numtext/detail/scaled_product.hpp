// A 64-bit integer times a 128-bit power of five: the 192-bit product that both real
// conversions round from.
#pragma once

#include <bit>
#include <cstdint>

#include "detail/powers_of_five.hpp"

namespace numtext::detail {

__extension__ using Unsigned128 = unsigned __int128;

// x2:x1:x0, most significant word first.
struct Product192 {
  std::uint64_t x2;
  std::uint64_t x1;
  std::uint64_t x0;
};

inline Product192 multiply(std::uint64_t m, const PowerOfFive& p) {
  Unsigned128 low = static_cast<Unsigned128>(m) * p.low;
  Unsigned128 high = static_cast<Unsigned128>(m) * p.high + static_cast<std::uint64_t>(low >> 64);
  return {static_cast<std::uint64_t>(high >> 64), static_cast<std::uint64_t>(high),
          static_cast<std::uint64_t>(low)};
}

// How the part of a product below a rounding point compares with one half of its unit.
enum class Rounding { Down, Up, Undecided };

// The product has fraction_bits (129 to 191) bits below the rounding point and its integer
// part is odd or even. An exact product rounds half to even; an inexact one lies above its
// truncated value by less than 2^64, which leaves the direction open only when the fraction
// is within that of one half.
inline Rounding round_product(const Product192& x, int fraction_bits, bool exact, bool odd) {
  int top_bits = fraction_bits - 128;  // fraction bits inside x2
  std::uint64_t fraction_top = x.x2 & ((std::uint64_t{1} << top_bits) - 1);
  std::uint64_t half = std::uint64_t{1} << (top_bits - 1);
  if (exact) {
    if (fraction_top != half) return fraction_top > half ? Rounding::Up : Rounding::Down;
    if (x.x1 != 0 || x.x0 != 0) return Rounding::Up;
    return odd ? Rounding::Up : Rounding::Down;
  }
  if (fraction_top >= half) return Rounding::Up;
  if (fraction_top == half - 1 && x.x1 == ~std::uint64_t{0}) return Rounding::Undecided;
  return Rounding::Down;
}

}  // namespace numtext::detail
