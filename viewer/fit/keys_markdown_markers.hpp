// Where the README's key table stands: between two comment lines that Markdown does not show.
#pragma once

#include <string>
#include <string_view>

namespace fit {

inline constexpr std::string_view kKeysTableBegin = "<!-- fit layout keys: begin -->";
inline constexpr std::string_view kKeysTableEnd = "<!-- fit layout keys: end -->";

// The text between the marker lines, or nothing when they are missing.
inline bool keys_table_in(const std::string& text, std::string& table) {
  const std::size_t begin = text.find(std::string(kKeysTableBegin) + "\n");
  const std::size_t end = text.find(kKeysTableEnd);
  if (begin == std::string::npos || end == std::string::npos || end < begin) return false;
  const std::size_t first = begin + kKeysTableBegin.size() + 1;
  table = text.substr(first, end - first);
  return true;
}

// text with the lines between the markers replaced by table.
inline bool replace_keys_table(const std::string& text, const std::string& table,
                               std::string& updated) {
  std::string old;
  if (!keys_table_in(text, old)) return false;
  const std::size_t first = text.find(kKeysTableBegin) + kKeysTableBegin.size() + 1;
  updated = text.substr(0, first) + table + text.substr(first + old.size());
  return true;
}

}  // namespace fit
