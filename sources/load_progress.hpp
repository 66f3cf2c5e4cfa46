// Progress of a text file's load: called now and then with the bytes read so far and the
// file's size; returning false ends the load (LoadCancelled).
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>

namespace sources {

using LoadProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// The user ended a load (Esc, Ctrl+C) before it finished.
class LoadCancelled : public std::runtime_error {
 public:
  LoadCancelled() : std::runtime_error("load cancelled") {}
};

}  // namespace sources
