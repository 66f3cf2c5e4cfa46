#include "pc/colour_plane.hpp"

namespace pc {

namespace {
// Large enough for the largest text mode (255 x 255).
constexpr std::size_t kCells = 255 * 255;

// Row-major index: row 2, column 5 of an 80-wide page is entry 165.
std::size_t index_of(int row, int column, int columns) {
  return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
         static_cast<std::size_t>(column);
}
}  // namespace

void ColourPlane::clear() {
  entries_.clear();
  entries_.shrink_to_fit();
}

void ColourPlane::set(int row, int column, int columns, std::uint16_t cell, CellColours colours) {
  if (row < 0 || column < 0 || column >= columns) return;
  const std::size_t at = index_of(row, column, columns);
  // Cells past 255 × 255 entries are dropped silently: row 255, column 0 of a 255-wide page gives
  // index 65025, just out.
  if (at >= kCells) return;
  // The whole table is made at once on the first colour, and clear gives its memory back.
  if (entries_.empty()) entries_.resize(kCells);
  entries_[at] = Entry{colours, cell, true};
}

std::optional<CellColours> ColourPlane::at(int row, int column, int columns,
                                           std::uint16_t cell) const {
  if (entries_.empty() || row < 0 || column < 0 || column >= columns) return std::nullopt;
  const std::size_t at = index_of(row, column, columns);
  if (at >= entries_.size()) return std::nullopt;
  const Entry& entry = entries_[at];
  // An entry never set, or set for another word, reads as absent.
  if (!entry.set || entry.cell != cell) return std::nullopt;
  return entry.colours;
}

}  // namespace pc
