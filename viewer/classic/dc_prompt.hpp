// The grid window's prompt line (row 17), shared by Quit, GoTo and Edit.
#pragma once

#include <cstdint>

#include "window.hpp"

namespace dc::detail {

inline constexpr std::int16_t kPromptRow = 17;
inline constexpr std::int16_t kCancelColumn = 60;

// Puts the grid window's cursor on row 17 at the column.
inline void prompt_at(std::uint16_t wid, std::int16_t column) {
  std::int16_t row = kPromptRow;
  Wsetcp(wid, row, column);
}

}  // namespace dc::detail
