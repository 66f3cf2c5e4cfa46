/*
 * Converts single elements between raw bytes and the widened Element, names each kind, and
 * converts half floats. decode_element and encode_element switch on Kind and move bytes with
 * memcpy. The complex kinds are two parts, the second at offset 4 or 8, and F2 goes through
 * half_to_double and double_to_half. type_name indexes a table by the number of the Kind.
 */
#include "element.hpp"

#include <bit>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

// Reads through memcpy, so the address needs no alignment for T, as strided element addresses may
// lack it.
template <typename T>
T load(const void* bytes) {
  T value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

template <typename T>
void put(void* bytes, T value) {
  std::memcpy(bytes, &value, sizeof value);
}

}  // namespace

// Float is reached only for F2, R4 and R8 through the break; a value outside the enumerators also
// falls through to it.
Family family_of(Kind kind) {
  switch (kind) {
    case Kind::I1:
    case Kind::I2:
    case Kind::I4:
    case Kind::I8:
      return Family::Signed;
    case Kind::U1:
    case Kind::U2:
    case Kind::U4:
    case Kind::U8:
      return Family::Unsigned;
    case Kind::C8:
    case Kind::C16:
      return Family::Complex;
    case Kind::Bool:
      return Family::Bool;
    case Kind::F2:
    case Kind::R4:
    case Kind::R8:
      break;
  }
  return Family::Float;
}

// Only the field of the kind's family is set; the others keep their zero defaults.
Element decode_element(Kind kind, const void* bytes) {
  Element e;
  e.kind = kind;
  switch (kind) {
    case Kind::I1:
      e.integer = load<std::int8_t>(bytes);
      break;
    case Kind::I2:
      e.integer = load<std::int16_t>(bytes);
      break;
    case Kind::I4:
      e.integer = load<std::int32_t>(bytes);
      break;
    case Kind::I8:
      e.integer = load<std::int64_t>(bytes);
      break;
    case Kind::U1:
      e.unsigned_ = load<std::uint8_t>(bytes);
      break;
    case Kind::U2:
      e.unsigned_ = load<std::uint16_t>(bytes);
      break;
    case Kind::U4:
      e.unsigned_ = load<std::uint32_t>(bytes);
      break;
    case Kind::U8:
      e.unsigned_ = load<std::uint64_t>(bytes);
      break;
    case Kind::F2:
      e.real = half_to_double(load<std::uint16_t>(bytes));
      break;
    case Kind::R4:
      e.real = load<float>(bytes);
      break;
    case Kind::R8:
      e.real = load<double>(bytes);
      break;
    case Kind::C8: {
      const auto* at = static_cast<const unsigned char*>(bytes);
      e.real = load<float>(at);
      e.imag = load<float>(at + 4);
      break;
    }
    case Kind::C16: {
      const auto* at = static_cast<const unsigned char*>(bytes);
      e.real = load<double>(at);
      e.imag = load<double>(at + 8);
      break;
    }
    case Kind::Bool:
      // Any nonzero byte decodes as 1, so a stored 0x02 reads back as true.
      e.integer = load<std::uint8_t>(bytes) != 0 ? 1 : 0;
      break;
  }
  return e;
}

// The narrowing static_casts keep the low bits, so an integer of 300 stored as I1 becomes 44;
// keeping values in the kind's range is up to the caller.
void encode_element(const Element& e, void* bytes) {
  auto* at = static_cast<unsigned char*>(bytes);
  switch (e.kind) {
    case Kind::I1:
      put(at, static_cast<std::int8_t>(e.integer));
      break;
    case Kind::I2:
      put(at, static_cast<std::int16_t>(e.integer));
      break;
    case Kind::I4:
      put(at, static_cast<std::int32_t>(e.integer));
      break;
    case Kind::I8:
      put(at, e.integer);
      break;
    case Kind::U1:
      put(at, static_cast<std::uint8_t>(e.unsigned_));
      break;
    case Kind::U2:
      put(at, static_cast<std::uint16_t>(e.unsigned_));
      break;
    case Kind::U4:
      put(at, static_cast<std::uint32_t>(e.unsigned_));
      break;
    case Kind::U8:
      put(at, e.unsigned_);
      break;
    case Kind::F2:
      put(at, double_to_half(e.real));
      break;
    case Kind::R4:
      put(at, static_cast<float>(e.real));
      break;
    case Kind::R8:
      put(at, e.real);
      break;
    case Kind::C8:
      put(at, static_cast<float>(e.real));
      put(at + 4, static_cast<float>(e.imag));
      break;
    case Kind::C16:
      put(at, e.real);
      put(at + 8, e.imag);
      break;
    case Kind::Bool:
      put(at, static_cast<std::uint8_t>(e.integer != 0 ? 1 : 0));
      break;
  }
}

std::string_view type_name(Kind kind, TypeNames names) {
  struct Names {
    std::string_view classic, numpy, fortran;
  };
  static constexpr Names kNames[] = {
      {},
      {"R4", "float32", "REAL(4)"},
      {"R8", "float64", "REAL(8)"},
      {"I2", "int16", "INTEGER(2)"},
      {"I4", "int32", "INTEGER(4)"},
      {"I1", "int8", "INTEGER(1)"},
      {"I8", "int64", "INTEGER(8)"},
      {"U1", "uint8", "INTEGER(1)"},
      {"U2", "uint16", "INTEGER(2)"},
      {"U4", "uint32", "INTEGER(4)"},
      {"U8", "uint64", "INTEGER(8)"},
      {"F2", "float16", "REAL(2)"},
      {"C8", "complex64", "COMPLEX(4)"},
      {"C16", "complex128", "COMPLEX(8)"},
      {"B1", "bool", "LOGICAL"},
  };
  // The empty first entry lets the Kind numbers 1 to 14 index the table directly; any TypeNames
  // other than Numpy or Fortran picks the classic name.
  const auto& entry = kNames[static_cast<int>(kind)];
  return names == TypeNames::Numpy     ? entry.numpy
         : names == TypeNames::Fortran ? entry.fortran
                                       : entry.classic;
}

// Worked example: 0x3C00 has sign 0, exponent 15 and fraction 0, so ldexp(1024, -10) gives 1.0;
// 0x0001 is the smallest subnormal, 2^-24.
double half_to_double(std::uint16_t bits) {
  const int sign = bits >> 15;
  const int exponent = (bits >> 10) & 0x1f;
  const int fraction = bits & 0x3ff;
  double magnitude;
  if (exponent == 0) {
    magnitude = std::ldexp(fraction, -24);  // zero and subnormals
  } else if (exponent == 31) {
    // Any NaN payload is dropped.
    magnitude = fraction == 0 ? HUGE_VAL : std::nan("");
  } else {
    magnitude = std::ldexp(fraction + 1024, exponent - 25);
  }
  return sign != 0 ? -magnitude : magnitude;
}

std::uint16_t double_to_half(double value) {
  // Through float: the double rounds to float first, which can double-round only for
  // values that lie within 2^-24 ulp of a half-way point; callers range-check before.
  const auto f = std::bit_cast<std::uint32_t>(static_cast<float>(value));
  // Moves the float's sign from bit 31 to bit 15 of the half.
  const std::uint32_t sign = (f >> 16) & 0x8000;
  const std::uint32_t exponent = (f >> 23) & 0xff;
  std::uint32_t mantissa = f & 0x7fffff;
  if (exponent == 0xff)
    return static_cast<std::uint16_t>(sign | 0x7c00 | (mantissa != 0 ? 0x200 : 0));
  // Rebiases the exponent from float's 127 to half's 15.
  const int e = static_cast<int>(exponent) - 127 + 15;
  if (e >= 31) return static_cast<std::uint16_t>(sign | 0x7c00);
  if (e <= 0) {
    // Below 2^-25 a value is less than half the smallest subnormal, 2^-24, so it rounds to a
    // signed zero.
    if (e < -10) return static_cast<std::uint16_t>(sign);
    mantissa |= 0x800000;
    // With the implicit bit the mantissa has 24 bits; e = 0 gives a shift of 14, leaving the 10
    // bits of a subnormal.
    const int shift = 14 - e;
    std::uint32_t half = mantissa >> shift;
    const std::uint32_t rest = mantissa & ((1u << shift) - 1);
    const std::uint32_t halfway = 1u << (shift - 1);
    // Rounds to nearest, with ties going to the even result.
    if (rest > halfway || (rest == halfway && (half & 1u) != 0)) ++half;
    return static_cast<std::uint16_t>(sign | half);
  }
  std::uint32_t half = (static_cast<std::uint32_t>(e) << 10) | (mantissa >> 13);
  const std::uint32_t rest = mantissa & 0x1fff;
  // A carry out of a fraction of 0x3FF moves into the exponent field, which still gives the next
  // representable half.
  if (rest > 0x1000 || (rest == 0x1000 && (half & 1u) != 0)) ++half;  // may carry to inf
  return static_cast<std::uint16_t>(sign | half);
}

}  // namespace engine
