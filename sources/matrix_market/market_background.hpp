// A large Matrix Market coordinate file read by a thread of its own while it is viewed: the
// first screen shows the entries read so far, the header says "loading n%", and the cells
// fill in as entries arrive. Edits and saves wait for the whole file; a file found damaged
// or changed on the way says so and keeps nothing to save.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "load_progress.hpp"
#include "opened_file.hpp"

namespace sources {

// Files from this size on are read in the background; smaller ones at once.
inline constexpr std::uint64_t kMarketBackgroundFrom = std::uint64_t{8} << 20;

class KeptOriginal;

// Whether the file's banner names a coordinate file (read from its first bytes).
bool market_banner_is_coordinate(int fd);

// Opens a coordinate file and starts its read, waiting at most first_wait_ms for the
// whole of it. Problems of the banner or size line are thrown (FileError), later ones shown.
// pace, when given, is asked after each piece read and may hold the read (tests use it).
std::unique_ptr<OpenedFile> open_market_in_background(const std::string& path,
                                                      const FileOptions& options,
                                                      int first_wait_ms = 50,
                                                      LoadProgress pace = {});
// The same for a file already open.
std::unique_ptr<OpenedFile> open_market_in_background(std::unique_ptr<KeptOriginal> original,
                                                      const FileOptions& options,
                                                      int first_wait_ms = 50,
                                                      LoadProgress pace = {});

}  // namespace sources
