// A matrix whose block source still loads in the background (a large text file being
// indexed): the fit layout shows the rows and the header note the source has now, asked
// before each key, and waits for more rows where a key needs them (End, GoTo).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "matrix.hpp"

namespace fit {

class LoadingMatrix {
 public:
  explicit LoadingMatrix(const engine::Matrix& matrix);
  // The matrix as it stands now: the caller's own while nothing loads.
  const engine::Matrix& matrix() const { return copy_ ? *copy_ : original_; }
  bool loading() const { return !done_; }
  // Rows still being counted: End and GoTo wait for the ones they need.
  bool counting() const { return !done_ && counting_; }
  // The values shown may still change (entries still arriving).
  bool values_pending() const { return !done_ && !values_final_; }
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
  bool counting_ = false;
  bool values_final_ = true;
};

// Whether the grid command of this name works on the values themselves (Edit, Quit with
// its save, find, statistics, copy...): it waits for a load whose values are not final.
bool waits_for_final_values(std::string_view command_name);

}  // namespace fit
