#include "file_view.hpp"

#include <unistd.h>

#include <memory>
#include <new>
#include <optional>
#include <variant>

#include "choose_array.hpp"
#include "compare.hpp"
#include "file_name.hpp"
#include "front_door.hpp"
#include "host_terminal.hpp"
#include "load_progress.hpp"
#include "load_watch.hpp"
#include "open_file.hpp"
#include "save_question.hpp"

namespace file_session {

namespace {

using Kind = FileViewOutcome::Kind;

// One file's session. On the terminal, the terminal once taken stays taken for the viewer,
// the save question and the way back to the chooser; it is given back before a failure is
// told, so the message lands on the shell's screen.
struct Session {
  std::string path;
  sources::FileOptions options;
  engine::Layout layout;
  Screen screen;
  bool overview;
  const CompareFiles* compare;
  std::optional<host::ViewerTerminal> terminal;

  FileViewOutcome failed(Kind kind, std::string message) {
    terminal.reset();
    return {kind, std::move(message)};
  }
};

// Opens the file, with the progress on the terminal; nothing and the outcome when it fails.
std::unique_ptr<sources::OpenedFile> open(Session& session, const std::string& path,
                                          const sources::FileOptions& options,
                                          FileViewOutcome& outcome) {
  std::optional<LoadWatch> watch;
  // A full screen already up (the chooser's) is left alone: the bar would land under it.
  if (session.screen == Screen::Terminal) {
    watch.emplace(sources::file_name_of(path), !session.terminal.has_value());
  }
  const auto finish = [&] {
    if (watch) watch->finish();
  };
  try {
    if (!watch) return sources::open_file(path, options);
    return sources::open_file(path, options, [&](std::uint64_t done, std::uint64_t total) {
      return watch->report(done, total);
    });
  } catch (const sources::LoadCancelled&) {
    finish();
    outcome = session.failed(Kind::LoadStopped, path + ": loading stopped");
  } catch (const sources::FileError& error) {
    finish();
    outcome = session.failed(Kind::FileProblem, error.what());
  } catch (const std::bad_alloc&) {
    finish();
    outcome = session.failed(Kind::FileProblem, path + ": not enough memory to load the file");
  }
  return nullptr;
}

// The classic screens count rows and columns in 16 bits.
std::optional<std::string> layout_refusal(const engine::Matrix& matrix, const std::string& path,
                                          engine::Layout layout) {
  constexpr std::int64_t kClassicLargest = 32767;
  if (layout != engine::Layout::Classic ||
      (matrix.rows <= kClassicLargest && matrix.cols <= kClassicLargest)) {
    return std::nullopt;
  }
  return path + ": --classic shows at most 32767 rows and columns; the matrix has " +
         std::to_string(matrix.rows) + " x " + std::to_string(matrix.cols);
}

// Opens the file (the array the options name), views it and puts the edits away: written
// ones on disk, kept ones saved as the user answers. Cancel at the save question goes back
// to the viewer, the edits still kept.
FileViewOutcome view_one(Session& session) {
  FileViewOutcome outcome;
  const auto file = open(session, session.path, session.options, outcome);
  if (!file) return outcome;
  // Files name their element types as numpy does.
  engine::Matrix matrix = file->matrix();
  matrix.type_names = engine::TypeNames::Numpy;
  // The classic layout takes the rows once, and a comparison needs both shapes: a file
  // still counting its rows is waited for.
  const auto counted = [](engine::Matrix& m) {
    auto* const* counting = std::get_if<engine::BlockSource*>(&m.access);
    if (counting == nullptr) return;
    (*counting)->wait_for_row(engine::kMaxCount, -1);
    if (const auto state = (*counting)->load_state()) {
      m.rows = state->rows;
      m.note = state->note;
    }
  };
  if (session.layout == engine::Layout::Classic || session.compare != nullptr) counted(matrix);
  std::unique_ptr<sources::OpenedFile> other_file;
  engine::Matrix other;
  if (session.compare != nullptr) {
    sources::FileOptions other_options = session.options;
    other_options.read_only = true;
    other_file = open(session, session.compare->path, other_options, outcome);
    if (!other_file) return outcome;
    other = other_file->matrix();
    counted(other);
    if (const auto mismatch = fit::shape_mismatch(matrix, other)) {
      return session.failed(Kind::FileProblem, *mismatch);
    }
  }
  if (auto refusal = layout_refusal(matrix, session.path, session.layout)) {
    return session.failed(Kind::Usage, *refusal);
  }
  engine::ViewOptions view_options;
  view_options.layout = session.layout;
  view_options.quit_question = engine::kQuitMatviewQuestion;
  view_options.number_format = engine::NumberFormat::Auto;
  view_options.overview = session.overview && session.layout == engine::Layout::Fit;
  if (session.compare != nullptr) {
    view_options.compare_with = &other;
    view_options.rtol = session.compare->rtol;
    view_options.atol = session.compare->atol;
  }

  std::optional<std::string> problem;
  for (;;) {
    if (session.screen == Screen::Terminal) {
      // Taken before the viewer, so the save question after it finds it still there.
      if (!session.terminal) session.terminal.emplace();
      std::string error;
      if (host::view_on_terminal(matrix, view_options, &error) != 0) {
        return session.failed(Kind::NoTerminal, error);
      }
    } else {
      engine::view(matrix, view_options);
    }
    problem = file->flush();
    if (problem || !file->has_unsaved_edits()) break;
    const dialogs::PutAway put_away = dialogs::save_kept_edits(*file, session.path, true);
    if (put_away.back_to_viewer) continue;
    problem = put_away.problem;
    break;
  }
  if (problem) return session.failed(Kind::FileProblem, session.path + ": " + *problem);
  return {};
}

}  // namespace

FileViewOutcome view_file(const std::string& path, const sources::FileOptions& options,
                          engine::Layout layout, Screen screen, bool overview,
                          const CompareFiles* compare) {
  Session session{path, options, layout, screen, overview, compare, std::nullopt};
  // A file of several arrays and none named: the user chooses one, and after each view
  // chooses again until Esc. Without a terminal for the chooser, the open names the choices.
  const bool choosing =
      options.dataset.empty() && compare == nullptr &&
      (screen == Screen::Current || (isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0));
  std::size_t highlighted = 0;
  for (;;) {
    Chosen chosen = Chosen::None;
    if (choosing) {
      try {
        chosen =
            choose_array(session.path, session.options,
                         screen == Screen::Terminal ? &session.terminal : nullptr, highlighted);
      } catch (const sources::LoadCancelled&) {
        return session.failed(Kind::LoadStopped, path + ": loading stopped");
      } catch (const sources::FileError& error) {
        return session.failed(Kind::FileProblem, error.what());
      }
      if (chosen == Chosen::Quit) return {};
    }
    const FileViewOutcome outcome = view_one(session);
    if (outcome.kind != Kind::Viewed || chosen != Chosen::Array) return outcome;
  }
}

}  // namespace file_session
