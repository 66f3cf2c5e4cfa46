// The fit layout: the viewer on a text mode of the terminal's size.
#pragma once

#include "engine.hpp"

namespace fit {

// Runs the fit viewer until the user confirms Quit, then restores the screen and the mode.
void run_fit(const engine::Matrix& matrix);

}  // namespace fit
