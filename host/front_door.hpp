// Running the view engine on the user's terminal, for the front doors that are not hosts of
// the C interface (the command-line viewer, the Python module, the debugger command).
#pragma once

#include <string>

#include "engine.hpp"
// terminal_available(&why): whether a terminal is there for view_on_terminal.
#include "host_terminal.hpp"

namespace host {

// Views the matrix on the terminal: takes it for the call (unless taken already) and gives
// it back after. Returns 0 when the viewer ran; otherwise non-zero with one sentence in
// *error saying why (no terminal), and nothing was touched. Redirected standard input or
// output is fine: the viewer then runs on the controlling terminal.
int view_on_terminal(const engine::Matrix& matrix, const engine::ViewOptions& options,
                     std::string* error);

}  // namespace host
