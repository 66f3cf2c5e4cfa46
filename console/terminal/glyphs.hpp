// How a code page 437 character code looks on a terminal: its Unicode glyph, and the
// plain-ASCII or line-drawing stand-in for terminals whose locale is not UTF-8.
// Pure functions: no curses state is touched here.
#pragma once

#include <cstdint>

namespace term {

struct Glyph {
  // The glyph as the PC shows it.
  char32_t unicode;
  // The stand-in: a printable ASCII character, or, when line_drawing is set, the VT100
  // line-drawing letter curses knows it by (ACS: 'q' horizontal line, 'l' top-left corner...).
  char fallback;
  bool line_drawing;
};

Glyph glyph_for(std::uint8_t code);

}  // namespace term
