// A chooser window on the current machine's screen: a framed list, one line highlighted.
// Up, Down, PgUp, PgDn, Home and End move the highlight; Enter chooses, Esc ends.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chooser {

// Shows the lines (line `start` highlighted) in a window titled title; returns the index of
// the line chosen with Enter, or nothing for Esc or an empty list. A line with a refusal
// (refusals[i] not empty) cannot be chosen: Enter on it shows the refusal on the hint row.
// Title, lines and refusals are screen codes (pc::screen_text of UTF-8 text), one a cell.
// The screen and the cursor are as before when it returns.
std::optional<std::size_t> choose(std::string_view title, const std::vector<std::string>& lines,
                                  const std::vector<std::string>& refusals = {},
                                  std::size_t start = 0);

}  // namespace chooser
