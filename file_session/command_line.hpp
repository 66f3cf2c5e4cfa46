// The command line of matview: options, the file, and the file to compare it with.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "compare_files.hpp"
#include "opened_file.hpp"

namespace file_session {

struct CommandLine {
  bool help = false;
  bool version = false;
  bool classic = false;
  // Open in the overview of the whole matrix.
  bool overview = false;
  std::string path;
  sources::FileOptions file;
  // matview A B: the second file, opened with the same options, read-only.
  std::optional<CompareFiles> compare;
};

// A command line that makes no sense: what() is one line for standard error (exit status 2).
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the arguments after the program name.
CommandLine parse_command_line(const std::vector<std::string>& arguments);

}  // namespace file_session
