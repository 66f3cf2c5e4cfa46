// A matrix whose block source still loads in the background (a large text file being
// indexed): the fit layout shows the rows and the header note the source has now, asked
// before each key, and waits for more rows where a key needs them (End, GoTo).
#pragma once

#include <cstdint>
#include <optional>

#include "matrix.hpp"

namespace fit {

class LoadingMatrix {
 public:
  explicit LoadingMatrix(const engine::Matrix& matrix);
  // The matrix as it stands now: the caller's own while nothing loads.
  const engine::Matrix& matrix() const { return copy_ ? *copy_ : original_; }
  bool loading() const { return !done_; }
  // Asks the source again; true when the rows or the note changed.
  bool update();
  // Waits until the source has more than `row` rows (from 0) or its load has ended, at most
  // about the given milliseconds.
  void wait_for_row(std::int64_t row, int milliseconds);

 private:
  const engine::Matrix& original_;
  std::optional<engine::Matrix> copy_;
  engine::BlockSource* source_ = nullptr;
  bool done_ = true;
};

}  // namespace fit
