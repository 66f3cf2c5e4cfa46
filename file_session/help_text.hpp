// The text of matview --help, laid out as a manual page.
#pragma once

#include <string>

namespace file_session {

// The format list comes from the format table.
std::string help_text();

}  // namespace file_session
