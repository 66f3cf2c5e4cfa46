// The command line of matview FILE (also python3 -m matview): --help, --version, the errors
// of a wrong command line, and the file viewed with the exit status and message it ends with.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.hpp"
#include "file_view.hpp"

namespace file_session {

inline constexpr int kQuit = 0;
inline constexpr int kFileProblem = 1;
inline constexpr int kUsage = 2;

struct CommandEnd {
  int status = kQuit;
  std::string output;  // for standard output
  std::string errors;  // for standard error
};

// Views the file the command line names; a front door may wrap the call (the Python module
// runs it in its viewer's turn).
using FileViewer = std::function<FileViewOutcome(const CommandLine& line)>;

// `program` is how the usage hint names the command ("matview", "python3 -m matview").
CommandEnd run_matview_command(const std::vector<std::string>& arguments, std::string_view program,
                               const FileViewer& viewer);

// The exit status and the line for standard error of a file's view.
CommandEnd command_end(const FileViewOutcome& outcome, const std::string& path);

}  // namespace file_session
