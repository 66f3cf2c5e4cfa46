// Opening a matrix file and viewing it, the same for every front door: the load with its
// progress (Esc or Ctrl+C stops it), the chooser when the file holds several arrays and none
// is named (quitting an array opened from it goes back to it), the viewer, the edits put on
// disk and the save question for edits kept in memory.
#pragma once

#include <string>

#include "compare_files.hpp"
#include "engine.hpp"
#include "opened_file.hpp"

namespace file_session {

struct FileViewOutcome {
  enum class Kind { Viewed, FileProblem, LoadStopped, NoTerminal, Usage };
  Kind kind = Kind::Viewed;
  // One line. It names the file, except for NoTerminal, which says why there is none.
  std::string message;
};

// Where the viewer runs: on the user's terminal, or on the current machine whose keys come
// from elsewhere (a test's script), without the progress bar.
enum class Screen { Terminal, Current };

// overview: the viewer opens in the overview of the whole matrix (fit layout only).
// compare: the file is compared with another (opened with the same options, read-only)
// whose matrix must have the same shape; a FileProblem before the terminal is touched when
// it has not. No chooser then: a file of several arrays needs the array named.
FileViewOutcome view_file(const std::string& path, const sources::FileOptions& options,
                          engine::Layout layout, Screen screen, bool overview = false,
                          const CompareFiles* compare = nullptr);

}  // namespace file_session
