/*
 * Runs the grid's find, extreme and difference keys and the statistics scans, and turns each
 * scan's outcome into a highlight or a message on the grid. The find and difference commands first
 * convert the view's 1-based highlighted position to the scans' 0-based one. Every scan runs
 * inside `watched`, which shows progress on the prompt line. `find_prompt` stores the parsed query
 * in `grid.last_find()`, so `find_again` can repeat it in either direction.
 */
#include "find_commands.hpp"

#include "fit_entry_field.hpp"
#include "grid_view.hpp"
#include "scan_watch.hpp"
#include "screen.hpp"

namespace fit {
namespace {

// How precisely the grid shows numbers in the format: what "equal as shown" means.
ShownPrecision precision_of(const NumberFormat& format) {
  // Auto and Fixed show `digits` digits, Classic shows 7, and Scientific shows one more than
  // `digits` (one before the point), so Scientific with 6 digits compares to 7 significant digits.
  switch (format.notation) {
    case engine::NumberFormat::Auto:
      return {format.digits, false};
    case engine::NumberFormat::Classic:
      return {7, false};  // 1PE15.6
    case engine::NumberFormat::Scientific:
      return {format.digits + 1, false};
    case engine::NumberFormat::Fixed:
      return {format.digits, true};
    case engine::NumberFormat::Shortest:
      break;
  }
  // Shortest gets 17 digits, which `tolerance_of` treats as exact, so a typed number then matches
  // only an equal value.
  return {17, false};
}

// Runs the scan with the keyboard watched; the prompt line is cleared after its progress.
template <typename Scan>
auto watched(GridView& grid, const char* what, Scan scan) {
  ScanWatch watch([&grid](const std::string& text) { grid.show_message(text); }, what);
  auto outcome = scan(watch.callback());
  // A quick scan that never showed progress leaves the prompt line as it was.
  if (watch.progress_shown()) grid.clear_prompt();
  return outcome;
}

void go_to_outcome(GridView& grid, const ScanOutcome& outcome) {
  switch (outcome.end) {
    case ScanOutcome::End::Found:
      // The outcome counts from 0, while the highlight counts from 1.
      grid.highlight(outcome.row + 1, outcome.col + 1);
      if (outcome.wrapped) grid.tell("wrapped");
      break;
    case ScanOutcome::End::NotFound:
      grid.tell("Not found");
      break;
    case ScanOutcome::End::Stopped:
      grid.tell("Stopped");
      break;
    case ScanOutcome::End::Failed:
      grid.tell(outcome.failure);
      break;
  }
}

void search(GridView& grid, const FindQuery& query, bool backward) {
  const View& view = grid.view();
  // The scans start just after (before, when backward) this 0-based element and reach it last.
  const std::int64_t row = view.current_row() - 1;
  const std::int64_t col = view.current_col() - 1;
  go_to_outcome(grid, watched(grid, "Searching", [&](const KeepGoing& keep_going) {
                  return find_next(grid.matrix(), query, row, col, backward, keep_going);
                }));
}

}  // namespace

void find_prompt(GridView& grid) {
  Vcuron();
  const Geometry& g = grid.geometry();
  const PromptLine line{3 + g.prompt_row, 1, g.interior, 7};
  // The precision is taken once, so every parse of the typed text judges "equal as shown" by the
  // format the grid uses now.
  const ShownPrecision precision = precision_of(grid.number_format());
  std::optional<FindQuery> query;
  const std::optional<std::string> typed =
      ask_text_entry(line, " Find: ", [&](const std::string& text) {
        std::string error;
        query = read_find_query(text, precision, error);
        return error;
      });
  grid.clear_prompt();
  Vcuroff();
  grid.repaint();
  // When no text comes back or the last parse failed, nothing is searched and `last_find` keeps
  // its earlier query.
  if (!typed || !query) return;
  grid.last_find() = query;
  // A new query always searches forward; only n and N choose a direction.
  search(grid, *query, false);
}

void find_again(GridView& grid, bool backward) {
  if (!grid.last_find()) {
    grid.tell("Nothing to find again: / finds");
    return;
  }
  search(grid, *grid.last_find(), backward);
}

void go_to_extreme(GridView& grid, Extreme extreme) {
  go_to_outcome(grid, watched(grid, "Searching", [&](const KeepGoing& keep_going) {
                  return find_extreme(grid.matrix(), extreme, keep_going);
                }));
}

void go_to_difference(GridView& grid, bool backward) {
  const engine::Matrix* other = grid.compared();
  if (other == nullptr) {
    grid.tell("Nothing is compared: ] and [ walk the differences in compare mode");
    return;
  }
  const View& view = grid.view();
  const std::int64_t row = view.current_row() - 1;
  const std::int64_t col = view.current_col() - 1;
  const ScanOutcome outcome = watched(grid, "Comparing", [&](const KeepGoing& keep_going) {
    return find_difference(grid.matrix(), *other, grid.tolerance(), row, col, backward, keep_going);
  });
  // In a compare, not finding anything means no element differs anywhere, so the grid says that
  // instead of the generic "Not found".
  if (outcome.end == ScanOutcome::End::NotFound) {
    grid.tell("No differences");
    return;
  }
  go_to_outcome(grid, outcome);
}

std::optional<DifferenceStatistics> watched_differences(GridView& grid) {
  const DifferenceOutcome outcome = watched(grid, "Comparing", [&](const KeepGoing& keep_going) {
    // `compared()` is dereferenced without a check, so callers must already be in compare mode.
    return difference_statistics(grid.matrix(), *grid.compared(), grid.tolerance(), keep_going);
  });
  if (outcome.end == WalkEnd::Done) return outcome.statistics;
  // Any end other than Done or Stopped is shown as the failure message of the source.
  grid.tell(outcome.end == WalkEnd::Stopped ? "Stopped" : outcome.failure);
  return std::nullopt;
}

std::optional<Statistics> watched_statistics(GridView& grid, const Rect& rect, const char* what) {
  const StatisticsOutcome outcome = watched(grid, what, [&](const KeepGoing& keep_going) {
    return statistics_of(grid.matrix(), rect, keep_going);
  });
  if (outcome.end == WalkEnd::Done) return outcome.statistics;
  grid.tell(outcome.end == WalkEnd::Stopped ? "Stopped" : outcome.failure);
  return std::nullopt;
}

}  // namespace fit
