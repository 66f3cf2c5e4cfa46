/*
 * Checks term::glyph_for over all 256 codes. Each code has the Unicode character the PC draws for
 * it, and a one-byte fallback for terminals without Unicode. The fallback is either a letter of
 * the line-drawing set, flagged by line_drawing, or a printable ASCII character.
 */
#include "terminal/glyphs.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <string_view>

namespace {

// Control codes and 0x7F come out as pictures, not actions; 0x00 shows as a plain space and 0xFF
// as a no-break space.
TEST(Glyphs, UnicodeAsThePcShowsIt) {
  const struct {
    std::uint8_t code;
    char32_t glyph;
  } cases[] = {
      {0x00, U' '}, {0x01, U'☺'}, {0x0D, U'♪'}, {0x18, U'↑'}, {0x19, U'↓'}, {0x1A, U'→'},
      {0x1B, U'←'}, {0x41, U'A'}, {0x7F, U'⌂'}, {0xAE, U'«'}, {0xAF, U'»'}, {0xB3, U'│'},
      {0xC4, U'─'}, {0xC9, U'╔'}, {0xCD, U'═'}, {0xDA, U'┌'}, {0xDB, U'█'}, {0xFF, U'\u00A0'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(term::glyph_for(c.code).unicode, c.glyph) << "code " << int{c.code};
  }
}

TEST(Glyphs, StandInsAreLineDrawingOrPrintableAscii) {
  // The letters curses's line-drawing set knows.
  constexpr std::string_view kLineDrawing = "`afghjklmnopqrstuvwxyz{|}~+,-.0";
  // An int counter lets the loop reach 256 and stop; a std::uint8_t counter would wrap to 0 and
  // never end, so the cast happens inside.
  for (int code = 0; code < 256; ++code) {
    const term::Glyph glyph = term::glyph_for(static_cast<std::uint8_t>(code));
    if (glyph.line_drawing) {
      EXPECT_NE(kLineDrawing.find(glyph.fallback), std::string_view::npos) << "code " << code;
    } else {
      // The cast keeps std::isprint's argument non-negative, which it needs for any char value
      // other than EOF.
      EXPECT_TRUE(std::isprint(static_cast<unsigned char>(glyph.fallback))) << "code " << code;
    }
    // Printable ASCII stands for itself.
    if (code >= 0x20 && code < 0x7F) {
      EXPECT_EQ(glyph.fallback, static_cast<char>(code));
      EXPECT_FALSE(glyph.line_drawing);
    }
  }
}

// Double box lines share the single lines' letters, so 0xBA and 0xB3 both give x; arrows, shade,
// solid block and a few signs also map into the set.
TEST(Glyphs, BoxLinesArrowsAndSignsUseTheLineDrawingSet) {
  const struct {
    std::uint8_t code;
    char letter;
  } cases[] = {
      {0xB3, 'x'}, {0xBA, 'x'}, {0xC4, 'q'}, {0xCD, 'q'}, {0xDA, 'l'}, {0xC9, 'l'}, {0xBF, 'k'},
      {0xBB, 'k'}, {0xC0, 'm'}, {0xC8, 'm'}, {0xD9, 'j'}, {0xBC, 'j'}, {0xC3, 't'}, {0xB4, 'u'},
      {0xC1, 'v'}, {0xC2, 'w'}, {0xC5, 'n'}, {0xCE, 'n'}, {0x18, '-'}, {0x19, '.'}, {0x1A, '+'},
      {0x1B, ','}, {0xB0, 'a'}, {0xDB, '0'}, {0xF8, 'f'}, {0xF1, 'g'}, {0xE3, '{'}, {0x9C, '}'},
  };
  for (const auto& c : cases) {
    const term::Glyph glyph = term::glyph_for(c.code);
    EXPECT_TRUE(glyph.line_drawing) << "code " << int{c.code};
    EXPECT_EQ(glyph.fallback, c.letter) << "code " << int{c.code};
  }
}

// Accented letters drop their accent, so 0x82 é gives e, and the triangles 0x10 and 0x11 become >
// and <.
TEST(Glyphs, OtherSignsAndLettersFallBackToAscii) {
  const struct {
    std::uint8_t code;
    char ascii;
  } cases[] = {
      {0x00, ' '}, {0xAE, '<'}, {0xAF, '>'}, {0x82, 'e'}, {0x8E, 'A'},
      {0xA4, 'n'}, {0xE1, 'B'}, {0x10, '>'}, {0x11, '<'}, {0xFF, ' '},
  };
  for (const auto& c : cases) {
    const term::Glyph glyph = term::glyph_for(c.code);
    EXPECT_FALSE(glyph.line_drawing) << "code " << int{c.code};
    EXPECT_EQ(glyph.fallback, c.ascii) << "code " << int{c.code};
  }
}

}  // namespace
