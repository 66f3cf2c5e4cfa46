// One element of any kind, decoded from its bytes (native byte order) into the widest value
// of its family, so that texts, comparisons and Edit never go through a narrower type:
// integers as 64-bit signed or unsigned integers, floats as doubles (every 16-, 32- and
// 64-bit float is exactly a double), complex as two doubles, bool as 0 or 1.
#pragma once

#include <cstdint>
#include <string_view>

#include "matrix.hpp"

namespace engine {

enum class Family { Signed, Unsigned, Float, Complex, Bool };

Family family_of(Kind kind);

struct Element {
  Kind kind = Kind::R8;
  std::int64_t integer = 0;     // Signed (and Bool: 0 or 1)
  std::uint64_t unsigned_ = 0;  // Unsigned
  double real = 0;              // Float, and the real part of Complex
  double imag = 0;              // the imaginary part of Complex
  bool masked = false;          // a masked element: shown marked, never edited
};

// The element whose bytes (element_size(kind) of them, native order) start at bytes.
Element decode_element(Kind kind, const void* bytes);

// Writes the element's bytes (element_size(kind) of them, native order). The value must be
// one the kind holds (a float rounds to the nearest of the kind).
void encode_element(const Element& element, void* bytes);

// The type's name as the header shows it.
std::string_view type_name(Kind kind, TypeNames names);

// Half-precision floats: exact widening, and narrowing that rounds to nearest even.
double half_to_double(std::uint16_t bits);
std::uint16_t double_to_half(double value);

}  // namespace engine
