// What the fit layout's Edit makes of a typed text: the whole text is one number of the
// element's kind, stored exactly as its correctly rounded value, or it is refused with a
// message that says why. Nothing is dropped or guessed.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "engine.hpp"

namespace fit {

struct CellEntry {
  enum class Outcome {
    Empty,    // only blanks: nothing to store
    Number,   // bytes hold the element to store
    Refused,  // refusal says why nothing is stored
  };
  Outcome outcome = Outcome::Empty;
  std::array<std::byte, 16> bytes{};  // element_size(kind) of them are the element (native order)
  std::string refusal;
};

// Reads text (blanks around it ignored) as an element of the kind.
// R4, R8: a decimal number with an optional exponent (E, e, D or d), nan, inf or infinity
// in any case, each with an optional sign; underflow gives the rounded value (zero at
// most), a finite value beyond the type's largest is refused as out of range.
// F2: as R4, rounded once, straight from the typed decimal to the nearest half.
// Integers of every width, signed or unsigned: a decimal number whose value is whole (1e3,
// 2.0), within the type's range, read with 64-bit integer arithmetic (never a double).
// C8, C16: 3-4j (also i, I or J), (3,-4), a real 2.5 or an imaginary 4j; each part as R4
// (C8) or R8 (C16).
// Bool: 1, 0, true, false, t or f in any case.
CellEntry read_cell_entry(engine::Kind kind, std::string_view text);

}  // namespace fit
