// The fit layout: the viewer on a text mode of the terminal's size.
#pragma once

#include <string_view>

#include "engine.hpp"

namespace fit {

// Runs the fit viewer until the user answers Y to the quit question, then restores the
// screen and the mode.
void run_fit(const engine::Matrix& matrix, std::string_view quit_question);

}  // namespace fit
