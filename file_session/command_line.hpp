// The command line of matview: options and the one file.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "opened_file.hpp"

namespace file_session {

struct CommandLine {
  bool help = false;
  bool version = false;
  bool classic = false;
  std::string path;
  sources::FileOptions file;
};

// A command line that makes no sense: what() is one line for standard error (exit status 2).
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the arguments after the program name.
CommandLine parse_command_line(const std::vector<std::string>& arguments);

}  // namespace file_session
