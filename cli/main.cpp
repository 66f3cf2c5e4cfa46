// matview FILE: the viewer for matrix files.

#include <iostream>
#include <string>
#include <vector>

#include "matview_command.hpp"

int main(int argc, char** argv) {
  // Leaves out argv[0], the program's own name.
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  file_session::CommandEnd end;
  try {
    // The lambda opens the viewer with the parsed command line; compare is passed as a pointer,
    // null when the command line gave none.
    end = file_session::run_matview_command(
        arguments, "matview", [](const file_session::CommandLine& line) {
          return file_session::view_file(
              line.path, line.file, line.classic ? engine::Layout::Classic : engine::Layout::Fit,
              file_session::Screen::Terminal, line.overview,
              line.compare ? &*line.compare : nullptr);
        });
  } catch (const std::exception& error) {
    // An error from anywhere in the run becomes a file problem, with the message after the
    // program's name.
    end = {file_session::kFileProblem, "", "matview: " + std::string(error.what()) + "\n"};
  }
  std::cout << end.output;
  std::cerr << end.errors;
  return end.status;
}
