#include "pc/keys.hpp"

#include <string_view>

namespace pc {

namespace {
// Each row lists characters that share their key with the scan code beside them: the
// unshifted character first, the shifted one second.
struct KeyRow {
  std::string_view characters;
  std::uint8_t first_scan;
};
constexpr KeyRow kRows[] = {
    {"1234567890-=", 0x02}, {"!@#$%^&*()_+", 0x02},  {"qwertyuiop[]", 0x10}, {"QWERTYUIOP{}", 0x10},
    {"asdfghjkl;'`", 0x1E}, {"ASDFGHJKL:\"~", 0x1E}, {"\\zxcvbnm,./", 0x2B}, {"|ZXCVBNM<>?", 0x2B},
};
}  // namespace

std::optional<KeyPair> key_for_char(char c) {
  if (c == ' ') return KeyPair{0x39, 0x20};
  for (const KeyRow& row : kRows) {
    const auto at = row.characters.find(c);
    if (at != std::string_view::npos) {
      return KeyPair{static_cast<std::uint8_t>(row.first_scan + at), static_cast<std::uint8_t>(c)};
    }
  }
  return std::nullopt;
}

}  // namespace pc
