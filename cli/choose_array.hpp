// Choosing the dataset or variable to view when an HDF5 or NetCDF file holds several and
// the command line named none.
#pragma once

#include <string>

#include "opened_file.hpp"

namespace cli {

// Lets the user choose among the file's numeric arrays in a chooser window on the terminal
// (taken here and kept for the viewer) and puts the choice in options.dataset. Does nothing
// when the file holds one array or none, or is of another format. Returns false when the
// user ended with Esc. Throws FileError when the file cannot be read.
bool choose_array(const std::string& path, sources::FileOptions& options);

}  // namespace cli
