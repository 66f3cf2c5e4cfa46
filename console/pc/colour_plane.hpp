// Colours beyond the sixteen of an attribute byte, beside display memory: a cell that shows a
// value as a colour (a heat map, the matrix overview) names its foreground and background
// as 24-bit RGB. A colour belongs to the character and attribute the cell held when it was
// set: once anything writes another word there, the cell shows its attribute again, so no
// writer of display memory needs to know about the plane.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace pc {

// 0xRRGGBB.
using Rgb = std::uint32_t;

struct CellColours {
  Rgb foreground = 0;
  Rgb background = 0;
  friend bool operator==(const CellColours&, const CellColours&) = default;
};

class ColourPlane {
 public:
  // Forgets every colour (a new text mode, a view that leaves).
  void clear();
  // Colours cell (row, column) of a page `columns` wide while it holds `cell` (character
  // low, attribute high).
  void set(int row, int column, int columns, std::uint16_t cell, CellColours colours);
  // The cell's colours, when they were set for the word it holds now.
  std::optional<CellColours> at(int row, int column, int columns, std::uint16_t cell) const;
  bool empty() const { return entries_.empty(); }

 private:
  struct Entry {
    CellColours colours;
    std::uint16_t cell = 0;
    bool set = false;
  };
  // Allocated on the first colour: a program that never colours a cell pays nothing.
  std::vector<Entry> entries_;
};

}  // namespace pc
