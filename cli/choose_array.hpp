// Choosing the dataset or variable to view when an HDF5 or NetCDF file holds several and
// the command line named none.
#pragma once

#include <optional>
#include <string>

#include "host_terminal.hpp"
#include "opened_file.hpp"

namespace cli {

// Lets the user choose among the file's numeric arrays in a chooser window on the terminal
// and puts the choice in options.dataset; the terminal, taken into `terminal`, stays taken
// for the viewer. Does nothing when the file holds one array or none, is of another format,
// or no terminal is there. Returns false when the user ended with Esc (the terminal then
// given back). Throws FileError when the file cannot be read, LoadCancelled when the user
// stopped the listing.
bool choose_array(const std::string& path, sources::FileOptions& options,
                  std::optional<host::ViewerTerminal>& terminal);

}  // namespace cli
