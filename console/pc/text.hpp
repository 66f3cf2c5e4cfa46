// The system's texts end at the first grave accent or NUL, or at the end of the view.
#pragma once

#include <string_view>

namespace pc {

inline constexpr char kTerminator = '`';

// The characters of a text that are shown: those before its terminator.
// A plain scan: find_first_of would search the two terminators once per character.
constexpr std::string_view shown(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() && text[end] != kTerminator && text[end] != '\0') ++end;
  return text.substr(0, end);
}

}  // namespace pc
