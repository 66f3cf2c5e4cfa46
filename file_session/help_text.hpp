// The text of matview --help, laid out as a manual page.
#pragma once

#include <string_view>

namespace file_session {

extern const std::string_view kHelpText;

}  // namespace file_session
