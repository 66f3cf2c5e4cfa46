#include "front_door.hpp"

#include <unistd.h>

#include "host_terminal.hpp"

namespace host {

int view_on_terminal(const engine::Matrix& matrix, const engine::ViewOptions& options,
                     std::string* error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    if (error) *error = "matview needs a terminal, and none is attached.";
    return 1;
  }
  ViewerTerminal terminal;
  engine::view(matrix, options);
  return 0;
}

}  // namespace host
