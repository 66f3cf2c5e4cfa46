// A deflated zip member inflated for viewing: into an unnamed temporary file (gone with the
// descriptor, whatever ends the program), so memory stays at the buffers whatever the
// member's size, and the array in it can be mapped like a .npy file.
#pragma once

#include <cstdint>
#include <string>

#include "load_progress.hpp"
#include "mapped_file.hpp"
#include "zip_directory.hpp"

namespace sources {

// Inflates the member of the open archive fd (path names it in messages) and checks its
// size and CRC-32. Throws FileError (damaged member, no room for the temporary file) or
// LoadCancelled when progress said stop.
FileDescriptor inflate_to_temporary(const std::string& path, int fd, const ZipMember& member,
                                    const LoadProgress& progress = {});

// The first bytes of the member (at most count), inflated when it is deflated: enough to
// read an array's header without inflating the array. Throws FileError.
std::string member_start(const std::string& path, int fd, const ZipMember& member,
                         std::size_t count);

}  // namespace sources
