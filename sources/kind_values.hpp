// Elements of an engine kind as doubles: block sources that keep their values as doubles
// hand them out and take them in through these.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine.hpp"

namespace sources {

inline std::size_t kind_size(engine::Kind kind) {
  return kind == engine::Kind::R8 ? 8 : kind == engine::Kind::I2 ? 2 : 4;
}

// Stores value as element `index` of an array of the kind (values fit the kind).
inline void store_element(engine::Kind kind, void* out, std::int64_t index, double value) {
  auto* at = static_cast<unsigned char*>(out) + index * static_cast<std::int64_t>(kind_size(kind));
  switch (kind) {
    case engine::Kind::R4: {
      const auto single = static_cast<float>(value);
      std::memcpy(at, &single, sizeof single);
      break;
    }
    case engine::Kind::R8:
      std::memcpy(at, &value, sizeof value);
      break;
    case engine::Kind::I2: {
      const auto small = static_cast<std::int16_t>(value);
      std::memcpy(at, &small, sizeof small);
      break;
    }
    case engine::Kind::I4: {
      const auto whole = static_cast<std::int32_t>(value);
      std::memcpy(at, &whole, sizeof whole);
      break;
    }
  }
}

// The element of the kind at `element`, as a double.
inline double load_element(engine::Kind kind, const void* element) {
  switch (kind) {
    case engine::Kind::R4: {
      float single = 0;
      std::memcpy(&single, element, sizeof single);
      return single;
    }
    case engine::Kind::I2: {
      std::int16_t small = 0;
      std::memcpy(&small, element, sizeof small);
      return small;
    }
    case engine::Kind::I4: {
      std::int32_t whole = 0;
      std::memcpy(&whole, element, sizeof whole);
      return whole;
    }
    default: {
      double value = 0;
      std::memcpy(&value, element, sizeof value);
      return value;
    }
  }
}

}  // namespace sources
