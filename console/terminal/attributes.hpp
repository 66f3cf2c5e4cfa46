// How a PC attribute byte looks on a terminal: colours in the terminal's numbering,
// intensity, blink, and the monochrome display's normal, bright, underlined, reverse and
// invisible cells. Pure functions: no curses state is touched here.
#pragma once

#include <cstdint>

namespace term {

enum class Rendering {
  Monochrome,  // no colours: the monochrome adapter's rendering of mode-7 attributes
  Colours8,    // eight colours: intensity as bold
  Colours16,   // sixteen or more: intensity as the bright colours 8-15
};

// How the viewer's own attributes are drawn on a colour terminal.
enum class Palette {
  // 07h in the terminal's default colours and 70h as their reverse, so the viewer follows
  // the user's theme and a terminal resets to its plain state after every update.
  TerminalDefaults,
  // 07h and 70h as exact light grey and black, as on the PC (MATVIEW_COLORS=pc).
  Pc,
};

// The palette the environment asks for: Pc when MATVIEW_COLORS is "pc", else the default.
Palette palette_from_environment();

struct CellStyle {
  // Curses colour numbers, or -1 for the terminal's own colours (monochrome, and the
  // default palette's 07h and 70h). A cell of the colour plane may name any colour the
  // terminal has: up to 255, or 0xRRGGBB on a direct-colour terminal.
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
  // Shown as a blank, whatever the character.
  bool invisible = false;
  friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

// Curses colour number of a PC colour 0-7 (the PC counts blue 1 and red 4, curses the other
// way round; green, magenta and grey agree).
short curses_colour(int pc_colour);

CellStyle style_for(std::uint8_t attribute, Rendering rendering, Palette palette = Palette::Pc);

}  // namespace term
