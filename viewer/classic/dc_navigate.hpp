// The viewer's view state and the arithmetic of its movement keys and of the GoTo
// placement. Sums are taken in int, never in 16 bits, so nothing wraps for arrays of up to
// 32767 rows or columns; only values that fit are stored back.
#pragma once

#include <cstdint>

#include "pc/keys.hpp"

namespace dc::detail {

struct View {
  std::int16_t TOPROW = 1;    // first array row shown
  std::int16_t BOTROW = 1;    // last array row shown
  std::int16_t LEFTCOL = 1;   // first array column shown
  std::int16_t RIGHTCOL = 1;  // last array column shown
  std::int16_t CURROW = 1;    // highlighted row within the view, from 1
  std::int16_t CURCOL = 1;    // highlighted column within the view, from 1
  std::int16_t VISROWS = 1;   // rows shown; fixed for the call
  std::int16_t VISCOLS = 1;   // columns shown; fixed for the call
  friend bool operator==(const View&, const View&) = default;
};

// How a key's handling ends: a full redraw, a highlight move within the unchanged view, a
// plain repaint of the old highlighted cell and then a full redraw, or nothing at all.
enum class Ending { Redraw, Move, PlainThenRedraw, NextKey };

struct Step {
  View view;
  Ending ending;
};

// The view at start-up: rows 1 to 15 and columns 1 to 4 (kinds 1-2) or 1 to 10 (kinds 3-4),
// each cut to the array's size; cell (1, 1) highlighted.
View initial_view(std::int16_t kind, std::int16_t nrows, std::int16_t ncols);

// Extended keys by scan code: arrows, PgUp, PgDn, Ctrl+Left, Ctrl+Right, Home, End. Any
// other scan code leaves the view and ends with NextKey.
Step navigate(const View& view, std::int16_t scan, std::int16_t nrows, std::int16_t ncols);

// After a GoTo to the valid target (row, column): a highlight move when it is shown,
// otherwise the view moves so that it is the top-left cell where the array's end allows.
Step place_goto(const View& view, std::int16_t row, std::int16_t column, std::int16_t nrows,
                std::int16_t ncols);

namespace scan {
// The console's key pairs, as the scan codes the key loop compares.
inline constexpr std::int16_t Up = pc::keys::Up.scan;
inline constexpr std::int16_t Down = pc::keys::Down.scan;
inline constexpr std::int16_t Left = pc::keys::Left.scan;
inline constexpr std::int16_t Right = pc::keys::Right.scan;
inline constexpr std::int16_t PgUp = pc::keys::PgUp.scan;
inline constexpr std::int16_t PgDn = pc::keys::PgDn.scan;
inline constexpr std::int16_t CtrlLeft = pc::keys::CtrlLeft.scan;
inline constexpr std::int16_t CtrlRight = pc::keys::CtrlRight.scan;
inline constexpr std::int16_t Home = pc::keys::Home.scan;
inline constexpr std::int16_t End = pc::keys::End.scan;
}  // namespace scan

}  // namespace dc::detail
