/*
 * Opens a matrix file, refuses a classic layout too large for it, shows the viewer, then flushes
 * written edits and asks about kept ones. Both entry points follow that path.
 * view_file_on_terminal loads under a progress watch and takes the real terminal. view_file_here
 * loads without a watch and runs engine::view on whatever machine is current. Each returns a
 * FileViewOutcome: Viewed with no message on success, or a failure kind with a line naming the
 * path. The opened file lives until put_away has written its edits.
 */
#include "file_view.hpp"

#include <unistd.h>

#include <memory>
#include <new>
#include <optional>

#include "front_door.hpp"
#include "host_terminal.hpp"
#include "load_progress.hpp"
#include "load_watch.hpp"
#include "open_file.hpp"
#include "save_question.hpp"

namespace pymatview {

namespace {

using Kind = FileViewOutcome::Kind;

// Last path component: "data/m.csv" gives "m.csv", a path without a slash comes back whole, and
// "dir/" gives "".
std::string file_name_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Opens the file, with or without a progress bar; nothing and the outcome when it fails.
std::unique_ptr<sources::OpenedFile> open(const std::string& path,
                                          const sources::FileOptions& options, bool watched,
                                          FileViewOutcome& outcome) {
  // The watch exists only when watched. Each failure path below calls finish before setting the
  // outcome, so the progress display is closed first.
  std::optional<cli::LoadWatch> watch;
  if (watched) watch.emplace(file_name_of(path));
  const auto finish = [&] {
    if (watch) watch->finish();
  };
  try {
    if (!watch) return sources::open_file(path, options);
    // report's result is handed back to open_file at each progress step.
    return sources::open_file(path, options, [&](std::uint64_t done, std::uint64_t total) {
      return watch->report(done, total);
    });
  } catch (const sources::LoadCancelled&) {
    finish();
    outcome = {Kind::LoadStopped, path + ": loading stopped"};
  } catch (const sources::FileError& error) {
    finish();
    outcome = {Kind::FileProblem, error.what()};
  } catch (const std::bad_alloc&) {
    finish();
    outcome = {Kind::FileProblem, path + ": not enough memory to load the file"};
  }
  return nullptr;
}

// After the viewer: the written edits on disk, then the question for kept ones.
FileViewOutcome put_away(sources::OpenedFile& file, const std::string& path) {
  // Flush comes first; the save question is asked only when the flush reported no problem and
  // edits are still unsaved. A problem from either step becomes FileProblem, prefixed with the
  // path.
  std::optional<std::string> problem = file.flush();
  if (!problem && file.has_unsaved_edits()) {
    problem = cli::save_kept_edits(file, path, false).problem;
  }
  if (problem) return {Kind::FileProblem, path + ": " + *problem};
  return {};
}

// The classic screens count rows and columns in 16 bits.
std::optional<FileViewOutcome> layout_refused(const sources::OpenedFile& file,
                                              const std::string& path, engine::Layout layout) {
  // Example: a 40000 x 10 matrix in the Classic layout is refused with Usage, while the same
  // matrix in any other layout passes.
  constexpr std::int64_t kClassicLargest = 32767;
  const engine::Matrix& matrix = file.matrix();
  if (layout != engine::Layout::Classic ||
      (matrix.rows <= kClassicLargest && matrix.cols <= kClassicLargest)) {
    return std::nullopt;
  }
  return FileViewOutcome{
      Kind::Usage, path + ": --classic shows at most 32767 rows and columns; the matrix has " +
                       std::to_string(matrix.rows) + " x " + std::to_string(matrix.cols)};
}

// Files name their element types as numpy does.
engine::Matrix numpy_named(const engine::Matrix& matrix) {
  // The copy gets the numpy naming, so the file's own matrix keeps its type names.
  engine::Matrix named = matrix;
  named.type_names = engine::TypeNames::Numpy;
  return named;
}

}  // namespace

FileViewOutcome view_file_on_terminal(const std::string& path, const sources::FileOptions& options,
                                      engine::Layout layout) {
  FileViewOutcome outcome;
  // On a failed open the outcome already holds what open set.
  const auto file = open(path, options, true, outcome);
  if (!file) return outcome;
  if (auto refused = layout_refused(*file, path, layout)) return *refused;
  engine::ViewOptions view_options;
  view_options.layout = layout;
  view_options.quit_question = engine::kQuitMatviewQuestion;
  view_options.number_format = engine::NumberFormat::Auto;
  // The terminal stays taken after the viewer returns, for the save question.
  std::optional<host::ViewerTerminal> held;
  // held is made only when both standard input and standard output are terminals.
  if (isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0) held.emplace();
  std::string error;
  // A nonzero result ends with NoTerminal and the error text, and the edits are not put away.
  if (host::view_on_terminal(numpy_named(file->matrix()), view_options, &error) != 0) {
    return {Kind::NoTerminal, error};
  }
  return put_away(*file, path);
}

FileViewOutcome view_file_here(const std::string& path, const sources::FileOptions& options,
                               engine::Layout layout) {
  FileViewOutcome outcome;
  const auto file = open(path, options, false, outcome);
  if (!file) return outcome;
  if (auto refused = layout_refused(*file, path, layout)) return *refused;
  engine::ViewOptions view_options;
  view_options.layout = layout;
  view_options.quit_question = engine::kQuitMatviewQuestion;
  view_options.number_format = engine::NumberFormat::Auto;
  // engine::view reports no result here, so put_away always follows.
  engine::view(numpy_named(file->matrix()), view_options);
  return put_away(*file, path);
}

}  // namespace pymatview
