// Elements of an engine kind as doubles: block sources that keep their values as doubles
// hand them out and take them in through these.
#pragma once

#include <cstdint>

#include "element.hpp"
#include "matrix.hpp"

namespace sources {

// Stores value as element `index` of an array of the kind (values fit the kind).
inline void store_element(engine::Kind kind, void* out, std::int64_t index, double value) {
  auto* at = static_cast<unsigned char*>(out) +
             index * static_cast<std::int64_t>(engine::element_size(kind));
  engine::Element element;
  element.kind = kind;
  switch (engine::family_of(kind)) {
    case engine::Family::Signed:
      element.integer = static_cast<std::int64_t>(value);
      break;
    case engine::Family::Unsigned:
      element.unsigned_ = static_cast<std::uint64_t>(value);
      break;
    case engine::Family::Bool:
      element.integer = value != 0 ? 1 : 0;
      break;
    case engine::Family::Float:
    case engine::Family::Complex:
      element.real = value;
      break;
  }
  engine::encode_element(element, at);
}

// The element of the kind at `element`, as a double (the real part of a complex).
inline double load_element(engine::Kind kind, const void* element) {
  const engine::Element e = engine::decode_element(kind, element);
  switch (engine::family_of(kind)) {
    case engine::Family::Signed:
    case engine::Family::Bool:
      return static_cast<double>(e.integer);
    case engine::Family::Unsigned:
      return static_cast<double>(e.unsigned_);
    case engine::Family::Float:
    case engine::Family::Complex:
      break;
  }
  return e.real;
}

}  // namespace sources
