// Opening and viewing a matrix file as the matview program does: the load with its progress
// bar (Esc or Ctrl+C stops it), the viewer, the edits put on disk, the save question for
// text formats.
#pragma once

#include <string>

#include "engine.hpp"
#include "opened_file.hpp"

namespace pymatview {

struct FileViewOutcome {
  enum class Kind { Viewed, FileProblem, LoadStopped, NoTerminal, Usage };
  Kind kind = Kind::Viewed;
  std::string message;  // one line, naming the file
};

// On the user's terminal.
FileViewOutcome view_file_on_terminal(const std::string& path, const sources::FileOptions& options,
                                      engine::Layout layout);

// On the current machine, whose keys come from elsewhere (a test's script): no progress bar.
FileViewOutcome view_file_here(const std::string& path, const sources::FileOptions& options,
                               engine::Layout layout);

}  // namespace pymatview
