// The reader process: the HDF5 and NetCDF libraries run here, away from the viewer, under a
// memory limit, with no terminal and no core file. It answers the viewer's requests until
// told to close or until the viewer is gone, and ends with _exit (no atexit handlers, no
// library clean-up that could touch the viewer's screen).
#pragma once

#include <cstddef>
#include <string>

#include "reader_protocol.hpp"
#include "shared_block.hpp"

namespace sources::isolated {

// Runs in the child after fork; never returns. The library's module is loaded here.
[[noreturn]] void run_reader(int socket, SharedBlock& block, int error_output,
                             std::size_t memory_limit, const std::string& path, Library library);

}  // namespace sources::isolated
