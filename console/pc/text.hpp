// The system's texts end at the first grave accent or NUL, or at the end of the view.
#pragma once

#include <string_view>

namespace pc {

inline constexpr char kTerminator = '`';

// The characters of a text that are shown: those before its terminator.
constexpr std::string_view shown(std::string_view text) {
  const auto end = text.find_first_of(std::string_view("`\0", 2));
  return end == std::string_view::npos ? text : text.substr(0, end);
}

}  // namespace pc
