// Text from files, Python and gdb (UTF-8) as screen codes: every character the code page
// draws as itself, one square for each one it cannot and for each ill-formed sequence.
#include "pc/screen_text.hpp"

#include <gtest/gtest.h>

#include <string>

#include "pc/cp437.hpp"

namespace {

// The screen codes shown again as UTF-8, as the terminal presents them.
std::string presented(const std::string& codes) {
  std::string out;
  for (const char c : codes) out += pc::cp437_to_utf8(static_cast<std::uint8_t>(c));
  return out;
}

TEST(ScreenText, DrawableCharactersShowAsThemselves) {
  const char* const texts[] = {
      "temperature (°C)",
      "données.npy",
      "température",
      "µm ± 0.5",
      "Größe ß £ ¥ ½ ¼ ² ¿ ¡",
      "ñ Ñ ü Ü é É ç Ç å Å æ Æ",
      "α Γ π Σ σ τ Φ Θ Ω δ φ ε ∞",
      "plain ASCII ~{}|",
      "a`b",
  };
  for (const std::string text : texts) {
    const std::string codes = pc::screen_text(text);
    EXPECT_EQ(presented(codes), text);
    EXPECT_EQ(codes.find(static_cast<char>(pc::kNoGlyph)), std::string::npos) << text;
  }
  EXPECT_EQ(pc::screen_text("°"), "\xF8");
  EXPECT_EQ(pc::screen_text("é"), "\x82");
  // Look-alikes the code page draws with one glyph.
  EXPECT_EQ(pc::screen_text("β μ Ω"), pc::screen_text("ß µ Ω"));
}

TEST(ScreenText, OneSquarePerCharacterWithoutGlyphOrIllFormedSequence) {
  const std::string square(1, static_cast<char>(pc::kNoGlyph));
  const struct {
    const char* text;
    std::string codes;
  } cases[] = {
      {"a€b", "a" + square + "b"},  // no glyph (3 bytes)
      {"x😀y", "x" + square + "y"},  // no glyph (4 bytes)
      {"日本", square + square},    // two characters, two cells
      {"a\xFF"
       "b",
       "a" + square + "b"},  // a byte no sequence starts with
      {"a\xC3"
       "b",
       "a" + square + "b"},                                     // a sequence cut short
      {"\xE2\x82", square},                                     // cut short at the end
      {"\xC0\xAF", square + square},                            // an overlong form: two stray bytes
      {"\xED\xA0\x80", square + square + square},               // a surrogate
      {"\x80\x80", square + square},                            // stray continuation bytes
      {"\xF4\x90\x80\x80", square + square + square + square},  // beyond U+10FFFF
      {"tab\there", "tab" + square + "here"},                   // controls would move the cursor
  };
  for (const auto& c : cases) EXPECT_EQ(pc::screen_text(c.text), c.codes) << c.text;
  EXPECT_EQ(pc::screen_text(std::string("a\0b", 3)), "a b");
}

}  // namespace
