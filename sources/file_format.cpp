/*
 * Case-insensitive prefix and suffix tests that the format recognisers share.
 */
#include "file_format.hpp"

namespace sources {

bool starts_with_no_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t k = 0; k < prefix.size(); ++k) {
    // Only ASCII A to Z are lowered; every other byte must match exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(text[k]) != lower(prefix[k])) return false;
  }
  return true;
}

bool path_ends_with(const std::string& path, std::string_view suffix) {
  // Only the tail is compared, so "DATA.CSV" ends with ".csv".
  return path.size() >= suffix.size() &&
         starts_with_no_case(std::string_view(path).substr(path.size() - suffix.size()), suffix);
}

}  // namespace sources
