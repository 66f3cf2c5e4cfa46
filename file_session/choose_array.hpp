// Choosing the dataset or variable to view when an HDF5 or NetCDF file holds several and
// the command line named none.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "array_plane.hpp"
#include "host_terminal.hpp"
#include "opened_file.hpp"

namespace file_session {

// The chooser's list of a file's arrays, in screen codes: one line per array (name, shape,
// type, and "empty" for an array that cannot be viewed), and for each the reason it
// cannot be viewed, empty when it can.
struct ArrayChoices {
  std::vector<std::string> lines;
  std::vector<std::string> refusals;
};
ArrayChoices array_choices(const std::vector<sources::ArrayEntry>& entries);

enum class Chosen {
  None,   // no chooser: one array or none, another format, or no terminal
  Array,  // options.dataset names the array chosen
  Quit,   // the user ended with Esc; the terminal is given back
};

// Lets the user choose among the file's numeric arrays in a chooser window on the terminal
// and puts the choice in options.dataset; the terminal, taken into `*terminal`, stays taken
// for the viewer. Without `terminal`, on the current machine (keys from a test's script). The list
// opens with entry `start` highlighted; `start` then holds the entry chosen. Throws FileError when
// the file cannot be read, LoadCancelled when the user stopped the listing.
Chosen choose_array(const std::string& path, sources::FileOptions& options,
                    std::optional<host::ViewerTerminal>* terminal, std::size_t& start);

}  // namespace file_session
