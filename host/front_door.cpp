/*
 * Holds a ViewerTerminal for one engine::view call; returns 1 with its reason when no terminal is
 * ready, else 0.
 */
#include "front_door.hpp"

#include "host_terminal.hpp"

namespace host {

int view_on_terminal(const engine::Matrix& matrix, const engine::ViewOptions& options,
                     std::string* error) {
  const ViewerTerminal terminal;
  if (!terminal.ready()) {
    if (error != nullptr) *error = terminal.why();
    return 1;
  }
  engine::view(matrix, options);
  return 0;
}

}  // namespace host
