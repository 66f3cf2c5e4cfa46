// The terminal type in TERM, checked against terminfo. Apart from the rest of the frontend
// because terminfo's header claims the name `term` for itself.
#pragma once

#include <string>

namespace terminfo {

// What the terminal type in TERM lacks for a full screen on `fd`, as one sentence: unset,
// unknown, "dumb", or without cursor addressing. Empty when it has it all.
std::string terminal_type_problem(int fd);

}  // namespace terminfo
