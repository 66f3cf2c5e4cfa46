// The orderly stop after a fatal error of the window library.
#pragma once

#include <string>

namespace console {

// Ends the program: the console shows the message, then "Stop - Program terminated." and a
// line break, and the process exits with status 0. Does not return.
[[noreturn]] void orderly_stop(const std::string& message);

}  // namespace console
