// The fit layout: the viewer on a text mode of the terminal's size.
#pragma once

#include <string_view>

#include "compare.hpp"
#include "engine.hpp"

namespace fit {

// Runs the fit viewer until the user answers Y to the quit question, then restores the
// screen and the mode. The numbers show in the given format until F changes it; the
// overview shows first when asked. With compare_with, the differences from that matrix
// are marked (compare mode).
void run_fit(const engine::Matrix& matrix, std::string_view quit_question,
             engine::NumberFormat format = engine::NumberFormat::Classic,
             bool start_in_overview = false, const engine::Matrix* compare_with = nullptr,
             Tolerance tolerance = {});

}  // namespace fit
