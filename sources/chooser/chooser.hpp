// A chooser window on the current machine's screen: a framed list, one line highlighted.
// Up, Down, PgUp, PgDn, Home and End move the highlight; Enter chooses, Esc ends.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chooser {

// Shows the lines (the first highlighted) in a window titled title; returns the index of
// the line chosen with Enter, or nothing for Esc or an empty list. The screen and the
// cursor are as before when it returns.
std::optional<std::size_t> choose(std::string_view title, const std::vector<std::string>& lines);

}  // namespace chooser
