#include "pc/screen_text.hpp"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "pc/cp437.hpp"

namespace pc {

namespace {

using Entry = std::pair<char32_t, std::uint8_t>;

// Characters the code page draws with the glyph of a look-alike: the Greek letters that
// the PC's glyph stands for as well as the sign it is named by.
constexpr Entry kAliases[] = {
    {0x03B2, 0xE1},  // beta, drawn as the sharp s
    {0x03BC, 0xE6},  // Greek mu, drawn as the micro sign
    {0x2126, 0xEA},  // ohm sign, drawn as Omega
    {0x2211, 0xE4},  // n-ary sum, drawn as Sigma
    {0x2208, 0xEE},  // element of, drawn as epsilon
};

// Unicode to code, sorted for a binary search: the printable codes 20h..FFh (the control
// range's glyphs stay out: those codes move the cursor in the window routines).
const std::vector<Entry>& table() {
  static const std::vector<Entry> sorted = [] {
    std::vector<Entry> entries;
    for (int code = 0x20; code <= 0xFF; ++code) {
      if (code == 0x7F) continue;
      entries.emplace_back(cp437_to_unicode(static_cast<std::uint8_t>(code)),
                           static_cast<std::uint8_t>(code));
    }
    for (const Entry& alias : kAliases) entries.push_back(alias);
    std::sort(entries.begin(), entries.end());
    return entries;
  }();
  return sorted;
}

bool in(unsigned char byte, unsigned char low, unsigned char high) {
  return byte >= low && byte <= high;
}

}  // namespace

std::uint8_t screen_code(char32_t character) {
  if (character == 0) return ' ';
  if (character < 0x20 || character == 0x7F) return kNoGlyph;
  if (character < 0x7F) return static_cast<std::uint8_t>(character);
  const std::vector<Entry>& entries = table();
  const auto found = std::lower_bound(entries.begin(), entries.end(), Entry{character, 0});
  return found != entries.end() && found->first == character ? found->second : kNoGlyph;
}

std::string screen_text(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out += static_cast<char>(screen_code(lead));
      ++i;
      continue;
    }
    // The sequence's length and the range of its second byte (which rules out overlong
    // forms, surrogates and code points beyond U+10FFFF); later bytes are 80h..BFh.
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    char32_t value = 0;
    if (in(lead, 0xC2, 0xDF)) {
      length = 2;
      value = lead & 0x1Fu;
    } else if (in(lead, 0xE0, 0xEF)) {
      length = 3;
      value = lead & 0x0Fu;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (in(lead, 0xF0, 0xF4)) {
      length = 4;
      value = lead & 0x07u;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    }
    std::size_t taken = 1;
    while (length != 0 && taken < length && i + taken < utf8.size()) {
      const auto next = static_cast<unsigned char>(utf8[i + taken]);
      if (!in(next, taken == 1 ? low : 0x80, taken == 1 ? high : 0xBF)) break;
      value = (value << 6) | (next & 0x3Fu);
      ++taken;
    }
    out += static_cast<char>(length != 0 && taken == length ? screen_code(value) : kNoGlyph);
    i += taken;
  }
  return out;
}

}  // namespace pc
