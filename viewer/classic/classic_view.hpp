// The classic layout: dcview's exact 80 x 25 screens over any matrix of at most 32767 rows
// and columns.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine.hpp"

namespace dc::detail {

// Runs the classic viewer until the user confirms Quit. The header shows kind code, counts
// and the 12 characters of the title as given; without a matrix only Quit acts (a kind that
// names no array, or no rows or no columns).
void run_classic(const engine::Matrix* matrix, std::int16_t KIND, std::int16_t NROWS,
                 std::int16_t NCOLS, std::string_view title);

}  // namespace dc::detail
