/*
 * Turns a matview command line into a CommandEnd. A parse error ends with status 2 and a hint
 * naming the program. --help and --version end with status 0 and text for standard output.
 * Otherwise the viewer callback runs, and command_end maps its outcome to an exit status and a
 * line for standard error.
 */
#include "matview_command.hpp"

#include "help_text.hpp"

namespace file_session {

CommandEnd command_end(const FileViewOutcome& outcome, const std::string& path) {
  using Kind = FileViewOutcome::Kind;
  switch (outcome.kind) {
    case Kind::Viewed:
      return {};
    case Kind::Usage:
      return {kUsage, "", "matview: " + outcome.message + "\n"};
    case Kind::NoTerminal:
      // A NoTerminal message does not name the file, so the path is put in front of it.
      return {kFileProblem, "", "matview: " + path + ": " + outcome.message + "\n"};
    case Kind::FileProblem:
    case Kind::LoadStopped:
      break;
  }
  // FileProblem and LoadStopped messages already name the file, so only the program prefix is
  // added.
  return {kFileProblem, "", "matview: " + outcome.message + "\n"};
}

CommandEnd run_matview_command(const std::vector<std::string>& arguments, std::string_view program,
                               const FileViewer& viewer) {
  CommandLine line;
  try {
    line = parse_command_line(arguments);
  } catch (const UsageError& error) {
    return {kUsage, "",
            "matview: " + std::string(error.what()) + " (" + std::string(program) +
                " --help shows the usage)\n"};
  }
  if (line.help) return {kQuit, help_text(), ""};
  if (line.version) return {kQuit, "matview " MATVIEW_VERSION "\n", ""};
  return command_end(viewer(line), line.path);
}

}  // namespace file_session
