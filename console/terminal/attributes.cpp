#include "terminal/attributes.hpp"

#include <array>
#include <cstdlib>
#include <cstring>

namespace term {

namespace {
// PC: black, blue, green, cyan, red, magenta, brown, light grey.
// curses: COLOR_BLACK 0, RED 1, GREEN 2, YELLOW 3, BLUE 4, MAGENTA 5, CYAN 6, WHITE 7.
constexpr std::array<short, 8> kCursesColours = {0, 4, 2, 6, 1, 5, 3, 7};

// The monochrome adapter looks only at a few patterns: black on black is invisible, black on
// grey is reverse, foreground 1 is underlined; everything else is normal text.
CellStyle monochrome_style(std::uint8_t attribute) {
  const int foreground = attribute & 0x07;
  const int background = (attribute >> 4) & 0x07;
  CellStyle style;
  style.blink = (attribute & 0x80) != 0;
  style.bold = (attribute & 0x08) != 0;
  if (background == 7) {
    style.reverse = true;
    // Grey on grey shows as a solid block.
    style.invisible = foreground == 7;
  } else if (foreground == 0 && background == 0) {
    style.invisible = true;
    style.bold = false;
    style.blink = false;
  } else if (foreground == 1) {
    style.underline = true;
  }
  return style;
}
}  // namespace

short curses_colour(int pc_colour) {
  return kCursesColours[pc_colour & 0x07];
}

Palette palette_from_environment() {
  const char* choice = std::getenv("MATVIEW_COLORS");
  return choice != nullptr && std::strcmp(choice, "pc") == 0 ? Palette::Pc
                                                             : Palette::TerminalDefaults;
}

CellStyle style_for(std::uint8_t attribute, Rendering rendering, Palette palette) {
  if (rendering == Rendering::Monochrome) return monochrome_style(attribute);
  CellStyle style;
  if (palette == Palette::TerminalDefaults && (attribute == 0x07 || attribute == 0x70)) {
    style.reverse = attribute == 0x70;
    return style;
  }
  const bool intense = (attribute & 0x08) != 0;
  style.foreground = curses_colour(attribute & 0x07);
  style.background = curses_colour((attribute >> 4) & 0x07);
  style.blink = (attribute & 0x80) != 0;
  if (intense) {
    if (rendering == Rendering::Colours16) {
      style.foreground += 8;
    } else {
      style.bold = true;
    }
  }
  return style;
}

}  // namespace term
