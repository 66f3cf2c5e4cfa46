#include "fit_loading.hpp"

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
  done_ = !state || state->done;
  if (!state) return false;
  const bool changed = state->rows != copy_->rows || state->note != copy_->note;
  copy_->rows = state->rows;
  copy_->note = state->note;
  return changed;
}

void LoadingMatrix::wait_for_row(std::int64_t row, int milliseconds) {
  if (done_) return;
  source_->wait_for_row(row, milliseconds);
}

}  // namespace fit
