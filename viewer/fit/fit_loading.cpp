/*
 * Follows a matrix whose access is a BlockSource that still reports a load state. The constructor
 * copies the matrix only when such a state exists, and each update copies the source's row count
 * and note into that copy. matrix() serves the copy while one exists and the caller's own matrix
 * otherwise. Once the load is done, update and wait_for_row return at once.
 */
#include "fit_loading.hpp"

#include <array>
#include <variant>

namespace fit {

LoadingMatrix::LoadingMatrix(const engine::Matrix& matrix) : original_(matrix) {
  auto* const* source = std::get_if<engine::BlockSource*>(&matrix.access);
  if (source == nullptr || *source == nullptr) return;
  const auto state = (*source)->load_state();
  if (!state) return;
  source_ = *source;
  copy_ = matrix;
  done_ = false;
  update();
}

bool LoadingMatrix::update() {
  if (done_) return false;
  const auto state = source_->load_state();
  // A missing state also ends the load, leaving the copy as last updated.
  done_ = !state || state->done;
  if (!state) return false;
  counting_ = state->counting;
  values_final_ = state->values_final;
  const bool changed = state->rows != copy_->rows || state->note != copy_->note;
  copy_->rows = state->rows;
  copy_->note = state->note;
  return changed;
}

void LoadingMatrix::wait_for_row(std::int64_t row, int milliseconds) {
  if (done_) return;
  source_->wait_for_row(row, milliseconds);
}

bool waits_for_final_values(std::string_view command_name) {
  // Moving, paging, GoTo, the format and the heat colours read only the visible block:
  // they show the entries as they arrive.
  static constexpr std::array<std::string_view, 9> kWaiting = {
      "edit", "undo", "quit", "overview", "find", "find again", "extremes", "statistics", "copy"};
  for (const std::string_view name : kWaiting)
    if (name == command_name) return true;
  return false;
}

}  // namespace fit
