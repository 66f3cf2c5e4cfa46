// Text from outside (file names, headings, dataset names, titles: UTF-8) as the character
// codes of the screen, code page 437: one code per character, so widths and cuts counted in
// codes are counted in characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

// The code shown for a character the screen has no glyph for, and for each ill-formed
// byte sequence: the small square, 0xFE. A question mark would pass for a real one in a
// name ("what?.csv"); the square stands out and no name is likely to hold it.
inline constexpr std::uint8_t kNoGlyph = 0xFE;

// The UTF-8 text as screen codes: ASCII as itself, every other character the code page can
// draw (the Latin-1 letters, degree and micro signs, Greek letters, fractions...) as its
// code, the rest as kNoGlyph. An ill-formed sequence counts as one character (the
// longest start of a valid sequence, or one stray byte). Control characters, which the
// window routines would act on, show as kNoGlyph; NUL, which pads fixed-length names,
// as a blank.
std::string screen_text(std::string_view utf8);

// The screen code of one character, kNoGlyph for none.
std::uint8_t screen_code(char32_t character);

}  // namespace pc
