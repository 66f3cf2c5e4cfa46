/*
 * Tests how a PC text attribute becomes a terminal cell style: the PC-to-curses colour order, the
 * 8-colour, 16-colour and monochrome renderings, the default palette's own drawing of 0x07 and
 * 0x70, and the palette chosen by MATVIEW_COLORS. colour() and mono() build the expected CellStyle
 * that each table compares with style_for's result.
 */
#include "terminal/attributes.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using term::CellStyle;
using term::Rendering;

// Builds an expected style: colours, then flags.
CellStyle colour(short foreground, short background, bool bold = false, bool blink = false) {
  CellStyle style;
  style.foreground = foreground;
  style.background = background;
  style.bold = bold;
  style.blink = blink;
  return style;
}

struct MonoFlags {
  bool bold = false, blink = false, reverse = false, underline = false, invisible = false;
};
CellStyle mono(MonoFlags flags) {
  CellStyle style;
  style.bold = flags.bold;
  style.blink = flags.blink;
  style.reverse = flags.reverse;
  style.underline = flags.underline;
  style.invisible = flags.invisible;
  return style;
}

TEST(Attributes, PcColourOrderBecomesTheTerminalOrder) {
  // PC black, blue, green, cyan, red, magenta, brown, grey; curses RED 1, BLUE 4, YELLOW 3, CYAN 6.
  const short expected[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int pc = 0; pc < 8; ++pc) EXPECT_EQ(term::curses_colour(pc), expected[pc]) << pc;
}

TEST(Attributes, EightColoursShowIntensityAsBold) {
  // Low nibble is the foreground, bits 4 to 6 the background, bit 3 intensity and bit 7 blink:
  // 0x4E is brown (curses 3) on red (curses 1), drawn bold.
  const struct {
    std::uint8_t attribute;
    CellStyle style;
  } cases[] = {
      {0x07, colour(7, 0)},       {0x70, colour(0, 7)},
      {0x0F, colour(7, 0, true)}, {0x1F, colour(7, 4, true)},
      {0x4E, colour(3, 1, true)}, {0x87, colour(7, 0, false, true)},
      {0x21, colour(4, 2)},       {0xFF, colour(7, 7, true, true)},
      {0x00, colour(0, 0)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(term::style_for(c.attribute, Rendering::Colours8), c.style)
        << "attribute " << int{c.attribute};
  }
}

TEST(Attributes, SixteenColoursShowIntensityAsBrightColours) {
  // Intensity adds 8 to the curses foreground: 0x4E gives 3 + 8 = 11, and 0x9C gives red 1 + 8 = 9
  // on blue 4, blinking.
  const struct {
    std::uint8_t attribute;
    CellStyle style;
  } cases[] = {
      {0x07, colour(7, 0)},  {0x0F, colour(15, 0)}, {0x1F, colour(15, 4)},
      {0x4E, colour(11, 1)}, {0x08, colour(8, 0)},  {0x9C, colour(9, 4, false, true)},
      {0x70, colour(0, 7)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(term::style_for(c.attribute, Rendering::Colours16), c.style)
        << "attribute " << int{c.attribute};
  }
}

TEST(Attributes, MonochromeShowsWhatTheMonochromeAdapterShows) {
  // Foreground 1 underlines; foreground and background both black (0x00, 0x08, 0x80) or both grey
  // (0x77) make the cell invisible; grey background reverses.
  const struct {
    std::uint8_t attribute;
    CellStyle style;
  } cases[] = {
      {0x07, mono({})},
      {0x0F, mono({.bold = true})},
      {0x70, mono({.reverse = true})},
      {0x78, mono({.bold = true, .reverse = true})},
      {0xF0, mono({.blink = true, .reverse = true})},
      {0x01, mono({.underline = true})},
      {0x09, mono({.bold = true, .underline = true})},
      {0x87, mono({.blink = true})},
      {0x00, mono({.invisible = true})},
      {0x08, mono({.invisible = true})},
      {0x80, mono({.invisible = true})},
      {0x77, mono({.reverse = true, .invisible = true})},
      // Colour attributes on a monochrome display: background ignored, unless grey.
      {0x1F, mono({.bold = true})},
      {0x4E, mono({.bold = true})},
  };
  for (const auto& c : cases) {
    const CellStyle style = term::style_for(c.attribute, Rendering::Monochrome);
    EXPECT_EQ(style, c.style) << "attribute " << int{c.attribute};
    // Monochrome never sets colours: both stay -1.
    EXPECT_EQ(style.foreground, -1);
    EXPECT_EQ(style.background, -1);
  }
}

TEST(Attributes, TheDefaultPaletteDrawsTheViewersAttributesInTheTerminalsOwnColours) {
  CellStyle reverse;
  reverse.reverse = true;
  for (Rendering rendering : {Rendering::Colours8, Rendering::Colours16}) {
    // With the terminal's default palette, grey on black becomes the default style and black on
    // grey plain reverse, leaving the colours to the terminal.
    EXPECT_EQ(term::style_for(0x07, rendering, term::Palette::TerminalDefaults), CellStyle{});
    EXPECT_EQ(term::style_for(0x70, rendering, term::Palette::TerminalDefaults), reverse);
    // Everything else keeps its PC colours, intense and blinking grey included.
    for (const int value : {0x0F, 0x87, 0x78, 0x17, 0x00, 0x77}) {
      const auto attribute = static_cast<std::uint8_t>(value);
      EXPECT_EQ(term::style_for(attribute, rendering, term::Palette::TerminalDefaults),
                term::style_for(attribute, rendering, term::Palette::Pc))
          << value;
    }
  }
}

TEST(Attributes, MatviewColorsPcAsksForExactGreyOnBlack) {
  const char* saved = std::getenv("MATVIEW_COLORS");
  // The value is copied because a later setenv may overwrite the string getenv returned.
  const std::string kept = saved != nullptr ? saved : "";
  const struct {
    const char* value;
    term::Palette palette;
  } cases[] = {{nullptr, term::Palette::TerminalDefaults},
               {"pc", term::Palette::Pc},
               {"PC-ish", term::Palette::TerminalDefaults},
               {"", term::Palette::TerminalDefaults}};
  for (const auto& c : cases) {
    if (c.value != nullptr) {
      setenv("MATVIEW_COLORS", c.value, 1);
    } else {
      unsetenv("MATVIEW_COLORS");
    }
    EXPECT_EQ(term::palette_from_environment(), c.palette) << (c.value ? c.value : "(unset)");
  }
  // Puts the variable back as it was, so later tests see the same environment.
  if (saved != nullptr) {
    setenv("MATVIEW_COLORS", kept.c_str(), 1);
  } else {
    unsetenv("MATVIEW_COLORS");
  }
}

}  // namespace
