// The text of matview --help, laid out as a manual page.
#pragma once

#include <string_view>

namespace cli {

extern const std::string_view kHelpText;

}  // namespace cli
