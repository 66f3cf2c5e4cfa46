// matview FILE: the viewer for matrices in files.

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "choose_array.hpp"
#include "command_line.hpp"
#include "front_door.hpp"
#include "help_text.hpp"
#include "host_terminal.hpp"
#include "load_watch.hpp"
#include "open_file.hpp"
#include "save_question.hpp"

namespace {

constexpr int kQuit = 0;
constexpr int kFileProblem = 1;
constexpr int kUsage = 2;

int fail(const std::string& line, int status) {
  std::cerr << "matview: " << line << '\n';
  return status;
}

std::string file_name_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Opens the file (the array the options name), views it and asks to save kept edits; the
// terminal is given back on a failure.
int view_file(const cli::CommandLine& line, std::optional<host::ViewerTerminal>& terminal) {
  std::unique_ptr<sources::OpenedFile> file;
  {
    cli::LoadWatch watch(file_name_of(line.path));
    try {
      file = sources::open_file(line.path, line.file, [&](std::uint64_t done, std::uint64_t total) {
        return watch.report(done, total);
      });
    } catch (const sources::LoadCancelled&) {
      watch.finish();
      terminal.reset();
      return fail(line.path + ": loading stopped", kFileProblem);
    } catch (const sources::FileError& error) {
      watch.finish();
      terminal.reset();
      return fail(error.what(), kFileProblem);
    } catch (const std::bad_alloc&) {
      watch.finish();
      terminal.reset();
      return fail(line.path + ": not enough memory to load the file", kFileProblem);
    }
  }
  // Files name their element types as numpy does.
  engine::Matrix matrix = file->matrix();
  matrix.type_names = engine::TypeNames::Numpy;
  // The classic layout takes the rows once: a file still counting them is waited for.
  auto* const* counting = std::get_if<engine::BlockSource*>(&matrix.access);
  if (line.classic && counting != nullptr) {
    (*counting)->wait_for_row(engine::kMaxCount, -1);
    if (const auto state = (*counting)->load_state()) {
      matrix.rows = state->rows;
      matrix.note = state->note;
    }
  }
  constexpr std::int64_t kClassicLargest = 32767;
  if (line.classic && (matrix.rows > kClassicLargest || matrix.cols > kClassicLargest)) {
    terminal.reset();
    return fail(line.path + ": --classic shows at most 32767 rows and columns; the matrix has " +
                    std::to_string(matrix.rows) + " x " + std::to_string(matrix.cols),
                kUsage);
  }
  engine::ViewOptions options;
  options.layout = line.classic ? engine::Layout::Classic : engine::Layout::Fit;
  options.quit_question = engine::kQuitMatviewQuestion;
  options.number_format = engine::NumberFormat::Auto;

  // The terminal stays taken after the viewer returns, for the save question; the
  // viewer's own front door then finds it taken and leaves it be.
  if (!terminal) terminal.emplace();
  std::string error;
  std::optional<std::string> problem;
  // Cancel at the save question goes back to the viewer, the edits still kept.
  for (;;) {
    if (host::view_on_terminal(matrix, options, &error) != 0) {
      return fail(line.path + ": " + error, kFileProblem);
    }
    problem = file->flush();
    if (problem || !file->has_unsaved_edits()) break;
    const cli::PutAway put_away = cli::save_kept_edits(*file, line.path, true);
    if (put_away.back_to_viewer) continue;
    problem = put_away.problem;
    break;
  }
  if (problem) {
    terminal.reset();
    return fail(line.path + ": " + *problem, kFileProblem);
  }
  return kQuit;
}

int run(const std::vector<std::string>& arguments) {
  cli::CommandLine line;
  try {
    line = cli::parse_command_line(arguments);
  } catch (const cli::UsageError& error) {
    return fail(std::string(error.what()) + " (matview --help shows the usage)", kUsage);
  }
  if (line.help) {
    std::cout << cli::kHelpText;
    return kQuit;
  }
  if (line.version) {
    std::cout << "matview " << MATVIEW_VERSION << '\n';
    return kQuit;
  }

  // The terminal, once taken, stays taken for the viewer and the save question after it.
  std::optional<host::ViewerTerminal> terminal;
  // An HDF5 or NetCDF file of several arrays and none named: the user chooses one, and
  // after each view chooses again until Esc.
  const bool choosing = line.file.dataset.empty() && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  std::size_t highlighted = 0;
  for (;;) {
    cli::Chosen chosen = cli::Chosen::None;
    if (choosing) {
      try {
        chosen = cli::choose_array(line.path, line.file, terminal, highlighted);
      } catch (const sources::LoadCancelled&) {
        terminal.reset();
        return fail(line.path + ": loading stopped", kFileProblem);
      } catch (const sources::FileError& error) {
        return fail(error.what(), kFileProblem);
      }
      if (chosen == cli::Chosen::Quit) return kQuit;
    }
    // The terminal stays taken on the way back to the chooser.
    const int status = view_file(line, terminal);
    if (status != kQuit || chosen != cli::Chosen::Array) {
      terminal.reset();
      return status;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  try {
    return run(arguments);
  } catch (const std::exception& error) {
    return fail(error.what(), kFileProblem);
  }
}
