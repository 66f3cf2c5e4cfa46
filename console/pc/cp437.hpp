// The glyphs of code page 437, the PC's character set, as Unicode.
#pragma once

#include <cstdint>
#include <string>

namespace pc {

// The Unicode code point of the glyph the PC shows for a character code.
char32_t cp437_to_unicode(std::uint8_t code);
// The same glyph as UTF-8.
std::string cp437_to_utf8(std::uint8_t code);

}  // namespace pc
