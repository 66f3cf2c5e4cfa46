// The view record of the classic drawing routines from dcview's loose view arguments.
#pragma once

#include <cstdint>

#include "dc_navigate.hpp"

namespace dc::detail {

inline View view_of(std::int16_t TOPROW, std::int16_t LEFTCOL, std::int16_t BOTROW,
                    std::int16_t RIGHTCOL, std::int16_t CURROW, std::int16_t CURCOL,
                    std::int16_t VISROWS, std::int16_t VISCOLS) {
  return {TOPROW, BOTROW, LEFTCOL, RIGHTCOL, CURROW, CURCOL, VISROWS, VISCOLS};
}

}  // namespace dc::detail
